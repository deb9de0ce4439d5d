#pragma once
// The drop files the board wrote for the call, and their text as they are read, without the
// files: the caller's and the board's details go into Call.

#include <string_view>

/// Reads the drop file (the one /D:<path> names, else DORINFO<node>.DEF, or DOOR.SYS under
/// /D) and EXITINFO.BBS from dir (empty: the node directory) into Call. Ends the run with 4
/// when the drop file is missing or cannot be used, 5 when a DORINFO call's EXITINFO.BBS is
/// missing.
void ReadDropFiles(std::string_view node, std::string_view dir);
/// The lines of a DORINFO1.DEF into Call; missing or garbled lines give
/// defaults.
void ParseDorinfo(std::string_view text);
/// The lines of a DOOR.SYS into Call, the same way.
void ParseDoorSys(std::string_view text);
/// The lines of a DOOR32.SYS into Call; false (and nothing read) for a text of
/// fewer than its eleven lines. Minutes above 1440 are seconds; the result is kept within
/// 1 to 1440.
bool ParseDoor32Sys(std::string_view text);

#pragma once
// The drop files' text as GetDorinfo reads it, without the files: the caller's and the
// board's details go into the toolkit state.

#include <string_view>

/// The lines of a DORINFO1.DEF into the toolkit state; missing or garbled lines give
/// defaults.
void ParseDorinfo(std::string_view text);
/// The lines of a DOOR.SYS into the toolkit state, the same way.
void ParseDoorSys(std::string_view text);
/// The lines of a DOOR32.SYS into the toolkit state; false (and nothing read) for a text of
/// fewer than its eleven lines. Minutes above 1440 are seconds; the result is kept within
/// 1 to 1440.
bool ParseDoor32Sys(std::string_view text);

#pragma once
// The drop files' text as GetDorinfo reads it, without the files: the caller's and the
// board's details go into the toolkit state.

#include <string_view>

/// The lines of a DORINFO1.DEF into the toolkit state; missing or garbled lines give
/// defaults.
void ParseDorinfo(std::string_view text);
/// The lines of a DOOR.SYS into the toolkit state, the same way.
void ParseDoorSys(std::string_view text);

#pragma once
// The invalid SIDs each caller entered today, kept across calls and nodes in SIDTRIES.DAT in
// the door directory: a first line with the date (MM-DD-YY), then one line a caller, the
// count, a blank and the name (CR LF lines). A file of another day, or one that cannot be
// read as such, starts the day afresh; a damaged line is dropped.

#include <cstddef>
#include <string_view>

inline constexpr std::string_view kInvalidSidFile = "SIDTRIES.DAT";
inline constexpr std::string_view kInvalidSidLockFile = "SIDTRIES.LCK";
/// Callers kept for a day; the one longest without an invalid SID gives way to a new one.
inline constexpr std::size_t kInvalidSidCallers = 256;

/// Counts one more invalid SID of the caller today and returns the day's count, this one
/// included. The file is replaced whole, under its lock, before this returns.
int CountInvalidSid(std::string_view caller);

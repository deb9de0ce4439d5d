#pragma once
// The PC's scan codes of its extended keys, and how VT220 and xterm terminals name the
// grey keys in their escape sequences. Shared by the decoders of the caller's byte stream
// and of the local terminal.

#include <cstdint>

namespace pc_keys {

inline constexpr std::uint8_t kF1 = 59, kF6 = 64, kF9 = 67, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77,
                              kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83,
                              kShiftTab = 15;
inline constexpr std::uint8_t kAltD = 32, kAltC = 46;

/// The cursor key, Home or End named by the final byte of ESC [ x or ESC O x; 0 for none.
std::uint8_t CursorKeyScanCode(char final_byte);
/// The editing key of ESC [ n ~ (Home, Insert, Delete, End, PgUp, PgDn); 0 for none.
std::uint8_t EditingKeyScanCode(int number);

}  // namespace pc_keys

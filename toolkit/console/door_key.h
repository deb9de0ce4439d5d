#pragma once
// A key as the door sees it, from the caller's line or the local keyboard.

#include <cstdint>

enum class KeySource { kCaller, kLocal };

/// One key. An extended PC key (F1-F10, Alt-letter, cursor keys) has extended set and its
/// scan code in code: F1-F10 are 59-68, Alt-C is 46, Alt-D 32.
struct DoorKey {
  std::uint8_t code = 0;
  bool extended = false;
  KeySource source = KeySource::kCaller;
};

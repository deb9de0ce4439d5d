#pragma once
// Bytes of a board's file, as tests build and compare them.

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>

inline void PutWord(std::string& bytes, std::size_t offset, unsigned value) {
  bytes[offset] = static_cast<char>(value & 0xff);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

/// A Pascal text: its length byte, then its characters.
inline void PutText(std::string& bytes, std::size_t offset, const std::string& text) {
  bytes[offset] = static_cast<char>(text.size());
  bytes.replace(offset + 1, text.size(), text);
}

/// Offset -> new byte of every byte that differs (-1 where after is shorter).
inline std::map<std::size_t, int> Changes(const std::string& before, const std::string& after) {
  std::map<std::size_t, int> changed;
  for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i)
    if (i >= before.size() || i >= after.size() || before[i] != after[i])
      changed[i] = i < after.size() ? static_cast<unsigned char>(after[i]) : -1;
  return changed;
}

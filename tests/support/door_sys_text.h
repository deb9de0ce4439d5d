#pragma once
// A DOOR.SYS as a test writes it: placeholder lines, a few of them given.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

/// A DOOR.SYS of count lines, each "line <n>" unless given, each ending in end.
inline std::string DoorSys(std::size_t count, const std::string& end,
                           const std::vector<std::pair<std::size_t, std::string>>& lines = {}) {
  std::vector<std::string> text(count);
  for (std::size_t i = 0; i < count; ++i)
    text[i] = "line " + std::to_string(i + 1);
  for (const auto& [number, value] : lines)
    if (number <= count) text[number - 1] = value;
  std::string out;
  for (const std::string& line : text)
    out += line + end;
  return out;
}

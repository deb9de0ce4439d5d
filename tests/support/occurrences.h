#pragma once
// Counting a text's occurrences in a screen, a log or a list.

#include <cstddef>
#include <string_view>

/// How often part occurs in text, overlapping occurrences included.
inline std::size_t Occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

/*
 * Turns a configured flag string into flag numbers: "1x81" gives 1, 8, 1.
 */
#include "frame/door_settings.h"

std::vector<int> FlagsOfString(std::string_view text) {
  std::vector<int> flags;
  if (text.size() < 2) return flags;
  for (char c : text)
    if (c >= '1' && c <= '8') flags.push_back(c - '0');
  return flags;
}

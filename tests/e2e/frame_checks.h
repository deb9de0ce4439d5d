#pragma once
// Small checks shared by the end-to-end tests of the door frame.

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/door_process.h"

namespace frame {

inline const std::string kDate = R"(\d\d-\d\d-\d\d)";
inline const std::string kTime = R"(\d\d:\d\d:\d\d)";

/// The keys of a caller who presses Enter at the opening screen and Q at the menu.
inline std::vector<ScriptStep> QuitAtMenu() {
  return {{"Hit <Enter> Key", "\r"}, {"Select [", "q"}};
}

/// True when the line matches the pattern whole (regex syntax; DATE and TIME stand for
/// the door's date and time texts).
inline bool Matches(const std::string& line, std::string pattern) {
  for (auto [name, value] : {std::pair{"DATE", kDate}, std::pair{"TIME", kTime}})
    for (std::size_t at; (at = pattern.find(name)) != std::string::npos;)
      pattern.replace(at, std::string(name).size(), value);
  return std::regex_match(line, std::regex(pattern));
}

/// Escapes text for use in a pattern.
inline std::string Literal(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

/// Lines of a door file; an absent file has none.
inline std::vector<std::string> DoorLines(const ScratchDoor& door, const std::string& name) {
  return door.DoorFileExists(name) ? SplitLines(door.ReadDoorFile(name))
                                   : std::vector<std::string>{};
}

}  // namespace frame

#pragma once
// Shared pieces of the end-to-end tests of SID redemption.

#include <string>
#include <vector>

#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"

namespace redeem {

inline const std::string kRegisterHeader10 =
    " <!> VaroRA <> List of Used $10.00 SID Numbers <> VaroRA <!>\r\n"
    " <:> --------------------------------------------------- <:>\r\n"
    " <:>  SID NO - Caller Name      /   Date   /   Time      <:>\r\n"
    " <:> =================================================== <:>\r\n";

/// The caller enters the door, picks the menu key, types each entry at the SID prompt in
/// turn, presses a key at the notice and quits at the menu.
inline std::vector<ScriptStep> Redeem(const std::string& key, const std::vector<std::string>& typed,
                                      bool quit_after = true) {
  std::vector<ScriptStep> script = {{"Hit <Enter> Key", "\r"}, {"Select [", key}};
  for (const std::string& entry : typed)
    script.push_back({"SID number or [Q]uit: ", entry + "\r"});
  script.push_back({"Hit any Key", " "});
  if (quit_after) script.push_back({"Select [", "q"});
  return script;
}

/// The lines of the activity log that follow its start-up lines, with dates and times as
/// they stand.
inline std::vector<std::string> LogAfterMenu(const ScratchDoor& door, const std::string& log) {
  std::vector<std::string> lines = frame::DoorLines(door, log);
  std::vector<std::string> after;
  bool seen = false;
  for (const std::string& line : lines) {
    if (seen) after.push_back(line);
    if (line.ends_with(" viewing Main Menu.")) seen = true;
  }
  return after;
}

/// A register line of the SID for PAT CALLER, as a pattern.
inline std::string RegisterLine(const std::string& sid) {
  return " <\\$> " + sid + " - PAT CALLER on DATE at TIME";
}

}  // namespace redeem

/*
 * Checks VARORA.CFG and reports the settings a call would run with. CheckConfiguration goes from
 * the file's presence and readability to its number of setting lines, and only a file with the
 * right number goes on to the list of settings and to ShowSwitches. The caller's DoorSettings is
 * filled in place, so later sections work from the same values. Failures enter the shared
 * CheckReport as counted problems, which decide the exit status at the end.
 */
#include <string>
#include <vector>

#include "door/check/sections.h"
#include "frame/configuration.h"
#include "frame/door_settings.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/path_state.h"

namespace {

constexpr int kSettingLines = 23;

// Joins group letter and flag number: if the first string gives flags 1 and 3 and the second gives
// 2, the text is "A1 A3 B2". The group array may hold at most four strings, one for each letter in
// kLetters.
std::string FlagsTurnedOn(const KindSettings& kind) {
  std::string flags;
  static constexpr char kLetters[] = {'A', 'B', 'C', 'D'};
  for (std::size_t letter = 0; letter < kind.flags.size(); ++letter)
    for (int flag : FlagsOfString(kind.flags[letter]))
      flags += (flags.empty() ? "" : " ") + std::string(1, kLetters[letter]) + std::to_string(flag);
  return flags.empty() ? "none" : flags;
}

std::string MenuText(int mode) {
  switch (mode) {
    case 1:
      return "1: the $10-only menu";
    case 2:
      return "2: the $25-only menu";
    case 3:
      return "3: the menu for both kinds";
    default:
      return std::to_string(mode) + ": no menu, every call ends after the opening screen";
  }
}

void ShowSwitches(CheckReport& report, const DoorSettings& settings) {
  report.Section("Derived from the settings");
  // The switch is already derived by now; the branches after it only find why it is off, and a
  // short path is named before the board number.
  if (settings.notify_switch)
    report.Item("message posting", "on: board " + std::to_string(settings.cfg_msg_board) + " of " +
                                       settings.cfg_msg_base_path);
  else if (settings.cfg_msg_base_path.size() < 5)
    report.Item("message posting",
                "off: the message base directory (line 18) has fewer than 5 characters");
  else
    report.Item("message posting", "off: the message board (line 19) is 0 or less");
  for (SidKind kind : kSidKinds)
    report.Item(std::string(kind == SidKind::k10 ? "$10" : "$25") + " SID turns on flags",
                FlagsTurnedOn(settings.Kind(kind)));
  // Level 90 itself is included, and a kind that is not on offer is passed over. A warning leaves
  // the exit status alone.
  for (SidKind kind : kSidKinds)
    if (std::uint16_t level = settings.Kind(kind).security; level >= 90 && settings.Offers(kind))
      report.Warning(std::string(kind == SidKind::k10 ? "$10" : "$25") + " SID level " +
                     std::to_string(level) +
                     ": Synchronet does not apply levels of 90 and above; Envy gives 99 and "
                     "above sysop rights");
  report.Item("RAXIT check", settings.raxit_check ? "on: in " + settings.cfg_semaphore_path
                                                  : "off: no semaphore directory (line 20)");
  report.Item("menu", MenuText(settings.cfg_menu_mode));
  // Mode 4 gets the item above and this counted problem, yet CheckConfiguration still returns
  // true, so the remaining sections run.
  if (settings.cfg_menu_mode > 3) report.Problem("Menu mode above 3: callers never get a menu");
}

}  // namespace

bool CheckConfiguration(CheckReport& report, DoorSettings& settings) {
  report.Section("Configuration");
  std::string path = DoorFilePath(settings.door_dir, "VARORA.CFG");
  PathState state = InspectPath(path);
  if (state.kind == PathKind::kMissing) {
    report.Problem("VARORA.CFG is missing from " + settings.door_dir +
                   ": a call shows \"Configuration file MISSING ... Notify SysOp!\"");
    return false;
  }
  if (state.kind != PathKind::kFile || !state.readable) {
    report.Problem("VARORA.CFG cannot be read by this user");
    return false;
  }
  std::vector<CountedLine> counted;
  // A default-made record stands where a call has its caller's exit information. The counted lines
  // are collected too, since a wrong number of them is explained by listing each with its line
  // number in the file.
  int count = LoadConfiguration(settings, ExitInfoRecord(), &counted);
  if (count != kSettingLines) {
    auto [count_text, rule_text] = WrongLineCountTexts(count);
    report.Problem(count_text + "  " + rule_text +
                   " A call shows \"Error in Configuration File\" and ends.");
    report.Note("The lines that count (those that begin with a capital letter A-Z):");
    for (std::size_t i = 0; i < counted.size(); ++i)
      report.Item(std::to_string(i + 1) + ". line " + std::to_string(counted[i].file_line),
                  counted[i].text);
    return false;
  }
  std::vector<SettingText> texts = DescribeSettings(settings, counted);
  for (std::size_t i = 0; i < texts.size(); ++i)
    report.Item(std::to_string(i + 1) + ". " + texts[i].name, texts[i].value);
  ShowSwitches(report, settings);
  return true;
}

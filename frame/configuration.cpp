/*
 * Reads VARORA.CFG, where a setting is known by its position among the counted lines and not by
 * its label. TakeSettings counts the lines and stores each value through the matching entry of
 * kSettingLines; when the count is exactly right, DeriveSwitches works out the switches that
 * depend on several values. ReadConfiguration ends the run when the file is missing or has the
 * wrong count, while ParseConfiguration and LoadConfiguration leave that decision to their caller.
 * DescribeSettings turns the settings back into names and texts, using the counted lines kept
 * while reading.
 */
#include "frame/configuration.h"

#include <iterator>

#include "frame/activity_log.h"
#include "frame/door_settings.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/text_file.h"
#include "toolkit/run/version.h"
#include "toolkit/text/number_rule.h"

namespace {

constexpr std::size_t kLineKeep = 65;

// Just the first character decides. Blank lines, indented lines and lines starting with a small
// letter or a sign are passed over, but a remark that starts with a capital counts as a setting
// and moves all later values by one place.
bool LineCounts(std::string_view line) {
  return !line.empty() && line[0] >= 'A' && line[0] <= 'Z';
}

// The text after the last "="; a line of one character, or one without "=", is its own
// value.
std::string LineValue(const std::string& line) {
  if (line.size() == 1) return line;
  // "Group=5=7" gives "7", "Group=" gives an empty value, and "Group" gives "Group", which is not
  // empty.
  std::size_t equals = line.rfind('=');
  return equals == std::string::npos ? line : line.substr(equals + 1);
}

// Keeps the low 16 bits without a sign: 65541 becomes 5 and -1 becomes 65535.
std::uint16_t Word(std::string_view value) {
  return static_cast<std::uint16_t>(ReadNumber(value));
}

// Signed, unlike Word, so 40000 becomes -25536; DeriveSwitches then takes such a menu mode as
// below 1 and a board number as no board. Trailing blanks are dropped first, and ReasonForZero
// must do the same to judge the same text.
std::int16_t Integer(std::string_view value) {
  return static_cast<std::int16_t>(ReadNumber(TrimTrailing(value)));
}

// Cuts before it trims, so blanks left at the end of the nine characters are removed too.
std::string FlagText(std::string_view value) {
  return TrimTrailing(Cut(value, 9));
}

// What a counted line sets.
enum class Setting {
  kReserved,  // must be present, its content is ignored
  kSecurity,
  kSubDays,
  kGroup,
  kCredits,
  kFlags,
  kMsgBasePath,
  kMsgBoard,
  kSemaphorePath,
  kNewList,
  kMenuMode,
};

// Lines that belong to neither kind keep the default kind, because StoreSetting and SettingValue
// look up the kind's settings before they see which setting it is.
struct SettingLine {
  Setting setting;
  SidKind kind = SidKind::k10;
  std::size_t letter = 0;  // flags: A to D
};

// The counted lines in their order.
constexpr SettingLine kSettingLines[] = {
    {Setting::kSecurity, SidKind::k10},
    {Setting::kSubDays, SidKind::k10},
    {Setting::kSecurity, SidKind::k25},
    {Setting::kSubDays, SidKind::k25},
    {Setting::kReserved},
    {Setting::kGroup, SidKind::k10},
    {Setting::kGroup, SidKind::k25},
    {Setting::kCredits, SidKind::k10},
    {Setting::kCredits, SidKind::k25},
    {Setting::kFlags, SidKind::k10, 0},
    {Setting::kFlags, SidKind::k10, 1},
    {Setting::kFlags, SidKind::k10, 2},
    {Setting::kFlags, SidKind::k10, 3},
    {Setting::kFlags, SidKind::k25, 0},
    {Setting::kFlags, SidKind::k25, 1},
    {Setting::kFlags, SidKind::k25, 2},
    {Setting::kFlags, SidKind::k25, 3},
    {Setting::kMsgBasePath},
    {Setting::kMsgBoard},
    {Setting::kSemaphorePath},
    {Setting::kNewList, SidKind::k10},
    {Setting::kNewList, SidKind::k25},
    {Setting::kMenuMode},
};
// TakeSettings and DescribeSettings index the table up to kSettingLineCount, so a line added to
// the table without changing the constant, or the reverse, must not compile.
static_assert(static_cast<int>(std::size(kSettingLines)) == kSettingLineCount);

void StoreSetting(const SettingLine& line, const std::string& value, const ExitInfoRecord& record,
                  DoorConfiguration& settings) {
  KindSettings& kind = settings.Kind(line.kind);
  // Empty means no characters at all: a value of blanks is not empty and is read as a number.
  bool empty = value.empty();
  switch (line.setting) {
    case Setting::kReserved:
      break;
    case Setting::kSecurity:
      kind.security_empty = empty;
      // An empty level takes the caller's present one, while a written 0 is stored as 0.
      // security_empty keeps the two cases apart, since the stored number alone cannot tell where
      // it came from.
      kind.security = empty ? record.Get(exitinfo::Security) : Word(value);
      break;
    case Setting::kSubDays:
      kind.sub_days = Word(value);
      break;
    case Setting::kGroup:
      kind.group = empty ? record.Get(exitinfo::Group) : Word(value);
      break;
    case Setting::kCredits:
      kind.credits = ReadNumber(value);
      break;
    case Setting::kFlags:
      kind.flags[line.letter] = FlagText(value);
      break;
    // Paths and file names are never cut: a cut name names another file.
    case Setting::kMsgBasePath:
      settings.cfg_msg_base_path = TrimTrailing(value);
      break;
    case Setting::kMsgBoard:
      settings.cfg_msg_board = Integer(value);
      break;
    case Setting::kSemaphorePath:
      settings.cfg_semaphore_path = TrimTrailing(value);
      break;
    case Setting::kNewList:
      kind.new_list = TrimTrailing(value);
      break;
    case Setting::kMenuMode:
      settings.cfg_menu_mode = Integer(value);
      break;
  }
}

// Expects the activity log to be open: it writes the count and the rule there and closes it before
// the pause, then ends the run with the normal exit code.
[[noreturn]] void WrongLineCount(int count) {
  DoorClearScreen();
  for (int i = 0; i < 5; ++i)
    DoorNewLine();
  DoorWriteLn(kBlack, kWhite, Blink::kOff, CenterStr("Error in Configuration File"));
  DoorNewLine();
  DoorNewLine();
  DoorWriteLocalLn(kBlack, kYellow, Blink::kOff,
                   CenterStr("Must contain only 23 lines of information!"));
  auto [count_text, rule_text] = WrongLineCountTexts(count);
  DoorLog().Write(log_marker::kError, count_text);
  DoorLog().Write(log_marker::kWarning, rule_text);
  DoorLog().Write(log_marker::kStep, "Closing VaroRA Door and exiting.");
  DoorLog().Close();
  Delay(Timings().notice);
  EndRun(ExitCode::kNormal);
}

bool AnyFlagsConfigured(const DoorConfiguration& settings) {
  for (const KindSettings& kind : settings.kinds)
    for (const std::string& text : kind.flags)
      if (text.size() > 1) return true;
  return false;
}

// The counted lines' settings, and the lines into counted when given.
ParsedConfiguration TakeSettings(TextReader& reader, const ExitInfoRecord& record,
                                 std::vector<CountedLine>* counted = nullptr) {
  ParsedConfiguration parsed;
  int& count = parsed.count;
  // Counts the lines read, skipped ones included, while count takes in the counted ones alone.
  // With two remarks in small letters ahead of the first setting, that setting has file_line 3 and
  // index 0.
  int file_line = 0;
  std::string line;
  while (reader.ReadLine(line, kLineKeep)) {
    ++file_line;
    if (!LineCounts(line)) continue;
    std::string value = LineValue(line);
    // Keeps the index inside the table. Lines beyond the last setting are not stored but still
    // counted, so a file with 25 reports 25 and is refused.
    if (count < kSettingLineCount)
      StoreSetting(kSettingLines[count], value, record, parsed.settings);
    // Whether the value was empty is noted now, because a level or group taken from the record can
    // no longer be told from one written in the file.
    if (counted) counted->push_back({file_line, line, value.empty()});
    ++count;
  }
  return parsed;
}

// To be called when all the lines were there; with fewer, it would work on settings that were
// never read.
void DeriveSwitches(DoorConfiguration& settings) {
  settings.flags_configured = AnyFlagsConfigured(settings);
  // Without a usable message base the board number is dropped as well, so DescribeSettings shows 0
  // for it whatever the file says.
  if (settings.cfg_msg_base_path.size() < kShortestBasePath) settings.cfg_msg_board = 0;
  // Directories keep their case: on Linux an upper-cased path names another directory.
  settings.notify_switch =
      settings.cfg_msg_board > 0 && settings.cfg_msg_base_path.size() >= kShortestBasePath;
  // Added after the length tests, as the slash could lift a path that is too short over the limit.
  if (settings.notify_switch)
    settings.cfg_msg_base_path = WithTrailingSlash(settings.cfg_msg_base_path);
  // A path of one or two characters leaves the check off; three are enough to turn it on.
  settings.raxit_check = settings.cfg_semaphore_path.size() > 2;
  if (settings.raxit_check)
    settings.cfg_semaphore_path = WithTrailingSlash(settings.cfg_semaphore_path);
  // The vendor list names are upper case, as the door names its own files; they are found
  // in the door directory whatever their case.
  for (KindSettings& kind : settings.kinds)
    kind.new_list = UpperStr(kind.new_list);
  // Zero, negative and unreadable modes all end as 3. There is no upper limit here, so a mode of 9
  // stays 9.
  if (settings.cfg_menu_mode < 1) settings.cfg_menu_mode = 3;
}

std::string KindPrefix(SidKind kind) {
  return kind == SidKind::k10 ? "$10 " : "$25 ";
}

std::string SettingName(const SettingLine& line) {
  static constexpr char kLetters[] = {'A', 'B', 'C', 'D'};
  switch (line.setting) {
    case Setting::kReserved:
      return "reserved";
    case Setting::kSecurity:
      return KindPrefix(line.kind) + "security level";
    case Setting::kSubDays:
      return KindPrefix(line.kind) + "days added";
    case Setting::kGroup:
      return KindPrefix(line.kind) + "group";
    case Setting::kCredits:
      return KindPrefix(line.kind) + "credits added";
    case Setting::kFlags:
      return KindPrefix(line.kind) + "flags " + kLetters[line.letter];
    case Setting::kMsgBasePath:
      return "message base directory";
    case Setting::kMsgBoard:
      return "message board";
    case Setting::kSemaphorePath:
      return "semaphore directory";
    case Setting::kNewList:
      return KindPrefix(line.kind) + "new vendor list";
    case Setting::kMenuMode:
      return "menu mode";
  }
  return {};
}

// The remark in brackets appears when left_alone is true: a group of 0 reads "0 (the group is left
// alone)", a group of 5 just "5".
std::string NumberText(long value, bool left_alone, std::string_view what) {
  return LongToStr(value) + (left_alone ? " (" + std::string(what) + ")" : "");
}

// Shows the settings after DeriveSwitches has changed them, with slashes added and list names in
// upper case. The empty flag has to be passed in, because an inherited level or group looks like
// any other number.
std::string SettingValue(const SettingLine& line, const DoorSettings& settings, bool empty) {
  const KindSettings& kind = settings.Kind(line.kind);
  constexpr std::string_view kFromRecord = "the caller's own, from the caller's record";
  switch (line.setting) {
    case Setting::kReserved:
      return "(its content is ignored)";
    case Setting::kSecurity:
      if (empty) return std::string(kFromRecord);
      return NumberText(kind.security, kind.security == 0, "the level is left alone");
    case Setting::kSubDays:
      return NumberText(kind.sub_days, kind.sub_days == 0, "the date is left alone");
    case Setting::kGroup:
      if (empty) return std::string(kFromRecord);
      return NumberText(kind.group, kind.group == 0, "the group is left alone");
    case Setting::kCredits:
      // Negative credits get the same remark as 0, unlike the unsigned level, days and group,
      // which are tested for 0 alone.
      return NumberText(kind.credits, kind.credits <= 0, "nothing is added");
    case Setting::kFlags: {
      const std::string& text = kind.flags[line.letter];
      if (text.empty()) return "(none)";
      std::string flags;
      for (int flag : FlagsOfString(text))
        flags += " " + LongToStr(flag);
      return "\"" + text + "\"" + (flags.empty() ? " (turns nothing on)" : ": flags" + flags);
    }
    case Setting::kMsgBasePath:
      return settings.cfg_msg_base_path.empty() ? "(none)" : settings.cfg_msg_base_path;
    case Setting::kMsgBoard:
      return LongToStr(settings.cfg_msg_board);
    case Setting::kSemaphorePath:
      return settings.cfg_semaphore_path.empty() ? "(none)" : settings.cfg_semaphore_path;
    case Setting::kNewList:
      return kind.new_list.empty() ? "(none)" : kind.new_list;
    case Setting::kMenuMode:
      return LongToStr(settings.cfg_menu_mode);
  }
  return {};
}

// A number the door reads as 0 because it is not one says so, with the text as read.
std::string ReasonForZero(const SettingLine& line, const std::string& value) {
  // The text is judged as the number was read: untrimmed for the settings stored through Word or
  // ReadNumber, trimmed for the two read by Integer. If the two differed, the reason could
  // contradict the value.
  switch (line.setting) {
    case Setting::kSecurity:
    case Setting::kSubDays:
    case Setting::kGroup:
    case Setting::kCredits:
      break;
    case Setting::kMsgBoard:
    case Setting::kMenuMode:
      return NotANumberReason(TrimTrailing(value));
    default:
      // Reserved lines, flags, paths and list names are not numbers, so they give no reason.
      return "";
  }
  return NotANumberReason(value);
}

}  // namespace

// Reads from memory and neither logs nor ends the run. The caller has to compare the count with
// kSettingLineCount before using the settings, as the derived switches are not worked out
// otherwise.
ParsedConfiguration ParseConfiguration(std::string_view text, const ExitInfoRecord& record) {
  TextReader reader(text);
  ParsedConfiguration parsed = TakeSettings(reader, record);
  if (parsed.count == kSettingLineCount) DeriveSwitches(parsed.settings);
  return parsed;
}

int LoadConfiguration(DoorSettings& settings, const ExitInfoRecord& record,
                      std::vector<CountedLine>* counted) {
  // Cleared before the file is looked for, so it is false when the file is missing, too; the other
  // settings then stay as they were.
  settings.flags_configured = false;
  std::string path = DoorFilePath(settings.door_dir, "VARORA.CFG");
  // -1 stands for a missing file, to be told from 0, a file that exists but holds no counted line.
  if (!FileExists(path)) return -1;
  DoorFile file = DoorFile::Open(path, OpenMode::kRead);
  TextReader reader(file);
  ParsedConfiguration parsed = TakeSettings(reader, record, counted);
  file.Close();
  if (parsed.count == kSettingLineCount) DeriveSwitches(parsed.settings);
  // Assigns just the DoorConfiguration part, so the door directory and node in DoorSettings
  // survive. This happens with a wrong count as well, so the count returned has to be checked.
  static_cast<DoorConfiguration&>(settings) = std::move(parsed.settings);
  return parsed.count;
}

std::pair<std::string, std::string> WrongLineCountTexts(int count) {
  return {"Error!  Config File contains " + LongToStr(count) + " lines!",
          "VARORA.CFG must contain no more/less than 23 lines."};
}

void ReadConfiguration(DoorSettings& settings, const ExitInfoRecord& record) {
  DoorLog().Write(log_marker::kStep, "Reading the " + kDoorTitle + " Configuration file");
  int count = LoadConfiguration(settings, record);
  // Tested first, because -1 also differs from the right count and would be reported as a wrong
  // number of lines.
  if (count < 0) EndRun(ExitCode::kConfigurationMissing);
  if (count != kSettingLineCount) WrongLineCount(count);
}

std::vector<SettingText> DescribeSettings(const DoorSettings& settings,
                                          const std::vector<CountedLine>& counted) {
  std::vector<SettingText> texts;
  for (int i = 0; i < kSettingLineCount; ++i) {
    // The file may have had fewer lines than there are settings; the missing ones are described
    // from the values in settings, with an empty text. Surplus lines are not described.
    bool known = static_cast<std::size_t>(i) < counted.size();
    bool empty = known && counted[i].empty_value;
    std::string text = SettingValue(kSettingLines[i], settings, empty);
    std::string value = known ? LineValue(counted[i].text) : "";
    // With "Menu=abc" the mode was read as 0 and raised to 3, so the text starts with 3 and goes
    // on to say that "abc" reads as 0, and why.
    if (std::string reason = ReasonForZero(kSettingLines[i], value); !reason.empty())
      text += ": \"" + value + "\" reads as 0, " + reason;
    texts.push_back({SettingName(kSettingLines[i]), text});
  }
  return texts;
}

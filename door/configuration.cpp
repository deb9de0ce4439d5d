/*
 * Reads the settings of VARORA.CFG into the door's shared state. TakeSettings counts the lines
 * that begin with a capital letter and hands each value to StoreSetting, which knows a setting
 * only by its position. DeriveSwitches then works out what depends on several settings and must
 * run after all of them are stored. ReadConfiguration does this for a call and ends the run on a
 * missing file or a wrong number of lines; ParseConfiguration does it for a text and only returns
 * the count. Toolkit.ExitInfo has to be filled beforehand, as some empty settings fall back on it.
 */
#include "door/configuration.h"

#include <array>

#include "door/door_state.h"
#include "door/number_rule.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/text_file.h"

namespace {

constexpr int kSettingLines = 23;
constexpr std::size_t kLineKeep = 65;

// Blank lines, indented lines and lines that begin with a small letter, a digit or a sign such as
// ";" are comments in effect.
bool LineCounts(std::string_view line) {
  return !line.empty() && line[0] >= 'A' && line[0] <= 'Z';
}

// The text after the last "="; a line of one character, or one without "=", is its own
// value.
std::string LineValue(const std::string& line) {
  if (line.size() == 1) return line;
  // The last sign decides, so "Level (new=old)=50" gives "50". A value that itself holds "=" keeps
  // only the part after it.
  std::size_t equals = line.rfind('=');
  return equals == std::string::npos ? line : line.substr(equals + 1);
}

// Keeps the low 16 bits: 65546 would be stored as 10.
std::uint16_t Word(std::string_view value) {
  return static_cast<std::uint16_t>(ReadNumber(value));
}

std::int16_t Integer(std::string_view value) {
  return static_cast<std::int16_t>(ReadNumber(TrimTrailing(value)));
}

std::string FlagText(std::string_view value) {
  return TrimTrailing(Cut(value, 9));
}

// The text before "=" is never compared with anything, so swapping two lines in the file swaps
// their settings. Adding or removing a case also means changing kSettingLines.
void StoreSetting(int line, const std::string& value) {
  const ExitInfoRecord& record = Toolkit.ExitInfo;
  bool empty = value.empty();
  switch (line) {
    case 1:
      Door.CfgSecurity10Empty = empty;
      // An empty security level takes the caller's present one. The flag beside it remembers that
      // the file gave none, which the stored number alone could not show.
      Door.CfgSecurity10 = empty ? record.Get(exitinfo::Security) : Word(value);
      break;
    case 2:
      Door.CfgSubDays10 = Word(value);
      break;
    case 3:
      Door.CfgSecurity25Empty = empty;
      Door.CfgSecurity25 = empty ? record.Get(exitinfo::Security) : Word(value);
      break;
    case 4:
      Door.CfgSubDays25 = Word(value);
      break;
    case 5:
      break;  // reserved: must be present, its content is ignored
    case 6:
      Door.CfgGroup10 = empty ? record.Get(exitinfo::Group) : Word(value);
      break;
    case 7:
      Door.CfgGroup25 = empty ? record.Get(exitinfo::Group) : Word(value);
      break;
    case 8:
      Door.CfgCredits10 = ReadNumber(value);
      break;
    case 9:
      Door.CfgCredits25 = ReadNumber(value);
      break;
    case 10:
      Door.CfgFlagsA10 = FlagText(value);
      break;
    case 11:
      Door.CfgFlagsB10 = FlagText(value);
      break;
    case 12:
      Door.CfgFlagsC10 = FlagText(value);
      break;
    case 13:
      Door.CfgFlagsD10 = FlagText(value);
      break;
    case 14:
      Door.CfgFlagsA25 = FlagText(value);
      break;
    case 15:
      Door.CfgFlagsB25 = FlagText(value);
      break;
    case 16:
      Door.CfgFlagsC25 = FlagText(value);
      break;
    case 17:
      Door.CfgFlagsD25 = FlagText(value);
      break;
    // Paths and file names are never cut: a cut name names another file.
    case 18:
      Door.CfgMsgBasePath = TrimTrailing(value);
      break;
    case 19:
      Door.CfgMsgBoard = Integer(value);
      break;
    case 20:
      Door.CfgSemaphorePath = TrimTrailing(value);
      break;
    case 21:
      Door.CfgNewList10 = TrimTrailing(value);
      break;
    case 22:
      Door.CfgNewList25 = TrimTrailing(value);
      break;
    case 23:
      Door.CfgMenuMode = Integer(value);
      break;
    default:
      break;
  }
}

// Tells the caller, logs the number found and ends the run, so the code after the call can rely on
// exactly kSettingLines settings. The log is closed before the wait.
[[noreturn]] void WrongLineCount(int count) {
  DoorClearScreen();
  for (int i = 0; i < 5; ++i)
    DoorNewLine();
  DoorWriteLn(0, 15, Blink::kOff, CenterStr("Error in Configuration File"));
  DoorNewLine();
  DoorNewLine();
  DoorWriteLocalLn(0, 14, Blink::kOff, CenterStr("Must contain only 23 lines of information!"));
  Door.Log.Write(" <E> ", "Error!  Config File contains " + LongToStr(count) + " lines!");
  Door.Log.Write(" <!> ", "VARORA.CFG must contain no more/less than 23 lines.");
  Door.Log.Write(" <*> ", "Closing VaroRA Door and exiting.");
  Door.Log.Close();
  Delay(1000);
  EndRun(ExitCode::kNormal);
}

bool AnyFlagsConfigured() {
  const std::array<const std::string*, 8> flags = {
      &Door.CfgFlagsA10, &Door.CfgFlagsB10, &Door.CfgFlagsC10, &Door.CfgFlagsD10,
      &Door.CfgFlagsA25, &Door.CfgFlagsB25, &Door.CfgFlagsC25, &Door.CfgFlagsD25};
  for (const std::string* text : flags)
    if (text->size() > 1) return true;
  return false;
}

// The counted lines' settings into the door state; the number of counted lines.
int TakeSettings(TextReader& reader) {
  int count = 0;
  std::string line;
  while (reader.ReadLine(line, kLineKeep)) {
    // Skipped lines do not move the position, so comments may stand between settings without
    // shifting them.
    if (!LineCounts(line)) continue;
    ++count;
    // Lines past the last setting are counted but not stored, which lets the error name the full
    // number: 25 counted lines are reported as 25.
    if (count <= kSettingLines) StoreSetting(count, LineValue(line));
  }
  return count;
}

void DeriveSwitches() {
  Door.FlagsConfigured = AnyFlagsConfigured();
  // A path under five characters switches the board off as well, so code that looks only at the
  // board number agrees with NotifySwitch.
  if (Door.CfgMsgBasePath.size() < 5) Door.CfgMsgBoard = 0;
  // Directories keep their case: on Linux an upper-cased path names another directory.
  Door.NotifySwitch = Door.CfgMsgBoard > 0 && Door.CfgMsgBasePath.size() > 4;
  if (Door.NotifySwitch) Door.CfgMsgBasePath = WithTrailingSlash(Door.CfgMsgBasePath);
  // Two characters, such as a bare "C:", are too few; from three on the check is turned on.
  Toolkit.RaxitCheck = Door.CfgSemaphorePath.size() > 2;
  if (Toolkit.RaxitCheck) Door.CfgSemaphorePath = WithTrailingSlash(Door.CfgSemaphorePath);
  // Copied after the slash is added, so the toolkit and the door hold the same path.
  Toolkit.SemaphorePath = Door.CfgSemaphorePath;
  // The vendor list names are upper case, as the door names its own files; they are found
  // in the door directory whatever their case.
  Door.CfgNewList10 = UpperStr(Door.CfgNewList10);
  Door.CfgNewList25 = UpperStr(Door.CfgNewList25);
  // Zero and negative modes become 3, the menu for both kinds. Modes above 3 are kept as they are.
  if (Door.CfgMenuMode < 1) Door.CfgMenuMode = 3;
  Door.Redeeming10 = false;
  Door.Redeeming25 = false;
  Door.RecordUpdated = false;
}

}  // namespace

int ParseConfiguration(std::string_view text) {
  Door.FlagsConfigured = false;
  TextReader reader(text);
  int count = TakeSettings(reader);
  // With any other count the settings read so far stay stored, but the derived switches are not
  // renewed, so the caller must test the returned count before using either.
  if (count == kSettingLines) DeriveSwitches();
  return count;
}

void ReadConfiguration() {
  Door.FlagsConfigured = false;
  Door.Log.Write(" <*> ", "Reading the " + Door.DoorTitle + " Configuration file");
  Door.Log.Flush();

  std::string path = DoorFilePath(Door.DoorDir, "VARORA.CFG");
  if (!FileExists(path)) EndRun(ExitCode::kConfigurationMissing);

  int count = 0;
  {
    DoorFile file = DoorFile::Open(path, OpenMode::kRead);
    TextReader reader(file);
    count = TakeSettings(reader);
    file.Close();
  }
  if (count != kSettingLines) WrongLineCount(count);
  DeriveSwitches();
}

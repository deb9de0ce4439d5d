#include "toolkit/board/board_write_back.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

#include "toolkit/board/board_software.h"
#include "toolkit/board/call_facts.h"
#include "toolkit/board/caller_state.h"
#include "toolkit/board/drop_file_choice.h"
#include "toolkit/board/flag_letters.h"
#include "toolkit/os/dos_file.h"
#include "toolkit/os/file_error.h"
#include "toolkit/os/replacement_file.h"
#include "toolkit/text/short_date.h"
#include "toolkit/text/text.h"

namespace {

constexpr std::size_t kSecurityLine = 15;
constexpr std::size_t kFlagsLine = 23;
constexpr std::size_t kSubDateLine = 25;

// A line of a text file with its line end as the file had it (CR LF, CR, LF or none).
struct RawLine {
  std::string text;
  std::string end;
};

// Lines as the door reads them; a Ctrl-Z and whatever follows it stay as the tail.
std::vector<RawLine> SplitKeepingEnds(std::string_view bytes, std::string& tail) {
  std::vector<RawLine> lines;
  RawLine line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\x1a') {
      tail = std::string(bytes.substr(i));
      break;
    }
    if (c != '\r' && c != '\n') {
      line.text += c;
      continue;
    }
    line.end = c;
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') line.end += bytes[++i];
    lines.push_back(std::move(line));
    line = RawLine();
  }
  if (!line.text.empty()) lines.push_back(std::move(line));
  return lines;
}

bool Digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The new "MM-DD-YY" date in the form of the line: its separator, and four year digits when
// it had them. A line without a date gets the form the DOOR.SYS documents give, MM/DD/YY.
// The year is read and written by the door's one rule (short_date.h).
std::string DateInFormOf(std::string_view line, std::string_view date) {
  std::string old = TrimLeading(TrimTrailing(line));
  char separator = old.size() >= 8 && (old[2] == '-' || old[2] == '/') ? old[2] : '/';
  bool long_year = old.size() >= 10 && Digits(std::string_view(old).substr(6, 4));
  std::optional<ShortDate> read = ReadShortDate(date);
  if (!read) return std::string(line);
  std::string text = ShortDateText(*read, separator);
  if (!long_year) return text;
  return text.substr(0, 6) + std::to_string(std::min(*read, kLastWrittenDate).year);
}

// One board writes line 23 as 26 positions of letters and blanks and reads every letter in
// it back as a flag; on other boards the line is something else and stays as it is.
bool LettersOnly(std::string_view line) {
  if (line.empty()) return false;
  for (char c : line)
    if (c != ' ' && (c < 'A' || c > 'Z')) return false;
  return true;
}

std::string FlagsInFormOf(std::string_view line, std::uint32_t flags_on) {
  std::uint32_t flags = FlagsOfLetters(line) | flags_on;
  return line.size() == 26 ? FlagPositions(flags) : FlagLetters(flags);
}

// A board's DOOR.SYS is a few hundred bytes; anything far larger is not one, and is not
// read into memory whole.
constexpr std::uint64_t kDropFileLimit = 64 * 1024;

std::string ReadWholeFile(const std::string& path) {
  DoorFile file = DoorFile::Open(path, OpenMode::kRead);
  if (file.Size() > kDropFileLimit) ThrowFileError(DosError::kReadError, "read", path, EFBIG);
  std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
  if (!bytes.empty()) file.ReadAt(bytes.data(), bytes.size(), 0);
  file.Close();
  return bytes;
}

}  // namespace

std::string DoorSysWithUpgrade(std::string_view door_sys, const BoardUpgrade& upgrade) {
  std::string tail;
  std::vector<RawLine> lines = SplitKeepingEnds(door_sys, tail);
  if (lines.size() >= kSecurityLine && upgrade.security != 0)
    lines[kSecurityLine - 1].text = WordToStr(upgrade.security);
  // No flag to turn on leaves the line as the board wrote it (an emptied line after a bare
  // CR would run into the line end before it).
  if (lines.size() >= kFlagsLine && upgrade.flags_on != 0 &&
      LettersOnly(lines[kFlagsLine - 1].text))
    lines[kFlagsLine - 1].text = FlagsInFormOf(lines[kFlagsLine - 1].text, upgrade.flags_on);
  if (lines.size() >= kSubDateLine && upgrade.sub_date.size() == 8)
    lines[kSubDateLine - 1].text = DateInFormOf(lines[kSubDateLine - 1].text, upgrade.sub_date);
  std::string text;
  for (const RawLine& line : lines)
    text += line.text + line.end;
  return text + tail;
}

std::string ModUserText(std::int64_t credits, std::uint16_t security, std::uint32_t flags) {
  const std::string lines[] = {LongToStr(credits),
                               security != 0 ? WordToStr(security) : "",
                               "",
                               FlagLetters(flags),
                               "",
                               "",
                               "",
                               ""};
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

std::string WriteBackTarget() {
  switch (Call().drop_kind) {
    case DropFileKind::kDoorSys:
      return Call().drop_file_path;
    case DropFileKind::kDoor32Sys:
      // Of the boards that write DOOR32.SYS only Synchronet reads MODUSER.DAT back.
      if (CallBoardSoftware() != BoardSoftware::kSynchronet) return std::string();
      return DoorFilePath(NodeDirectory(), "MODUSER.DAT");
    default:
      return std::string();
  }
}

std::string WriteBackUpgrade(const BoardUpgrade& upgrade) {
  std::string path = WriteBackTarget();
  if (path.empty()) return path;
  if (Call().drop_kind == DropFileKind::kDoorSys) {
    ReplaceFile(path, DoorSysWithUpgrade(ReadWholeFile(path), upgrade));
    return path;
  }
  // The totals count an upgrade only once the file carrying it is in place.
  std::int64_t credits = Caller().credits_written_back + upgrade.credits_added;
  std::uint32_t flags = Caller().flags_written_back | upgrade.flags_on;
  ReplaceFile(path, ModUserText(credits, upgrade.security, flags));
  Caller().credits_written_back = credits;
  Caller().flags_written_back = flags;
  return path;
}

// The drop files the board writes into the node's directory before it starts the door:
// DORINFO1.DEF (or DOOR.SYS under /D, or the DOOR32.SYS, DOOR.SYS or DORINFO<x>.DEF that
// /D:<path> names) and EXITINFO.BBS. A short or garbled DORINFO or DOOR.SYS gives defaults
// for the lines it lacks; a missing drop file, one that cannot be read, one that names no
// caller and a DOOR32.SYS without its eleven lines end the run.
#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/board/drop_files.h"

#include "toolkit/board/board_software.h"
#include "toolkit/board/call_facts.h"
#include "toolkit/board/caller_state.h"
#include "toolkit/board/drop_file_choice.h"
#include "toolkit/board/exitinfo_file.h"
#include "toolkit/board/exitinfo_record.h"
#include "toolkit/os/sys_calls.h"
#include "toolkit/os/text_file.h"
#include "toolkit/run/debug_log.h"
#include "toolkit/run/program_identity.h"
#include "toolkit/run/run_end.h"
#include "toolkit/run/run_environment.h"
#include "toolkit/run/switches.h"
#include "toolkit/text/short_date.h"
#include "toolkit/text/text.h"

namespace {

constexpr std::size_t kNameLength = 35;
constexpr std::size_t kMostLines = 64;
constexpr std::size_t kLineKeep = 255;
constexpr std::size_t kDoor32Lines = 11;
constexpr long kMostMinutes = 1440;

std::string Trim(std::string_view text) {
  return TrimLeading(TrimTrailing(text));
}

// A name as every file and the hook get it: control bytes (ESC, NUL ...) of the drop file
// never reach a register, a log or a terminal.
std::string Printable(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == '\x7f') c = '?';
  return text;
}

std::string NameOf(std::string_view text) {
  return Printable(Cut(Trim(text), kNameLength));
}

std::string JoinName(std::string_view first, std::string_view last) {
  return NameOf(Trim(first) + " " + Trim(last));
}

bool SameName(std::string_view name, std::string_view other) {
  std::string upper = UpperStr(Trim(name));
  return !upper.empty() && upper == UpperStr(Trim(other));
}

// The leading decimal number of text, or fallback when there is none.
long LeadingNumber(std::string_view text, long fallback) {
  return LeadingDecimal(text).value_or(fallback);
}

// "COM2" or "COM2:" gives 2; COM0, or a line naming no port, is a local call.
int PortNumber(std::string_view line) {
  std::string text = UpperStr(Trim(line));
  if (text.rfind("COM", 0) != 0) return 0;
  long port = LeadingNumber(text.substr(3), 0);
  return port < 0 || port > 255 ? 0 : static_cast<int>(port);
}

// A text line of a board written in C ends at its first NUL byte.
std::string Field(std::string_view line) {
  return Trim(line.substr(0, line.find('\0')));
}

// The lines of a drop file by number from 1; a line the file lacks is empty.
class DropLines {
 public:
  explicit DropLines(DoorFile file) {
    TextReader reader(file);
    Read(reader);
    file.Close();
  }
  static DropLines FromText(std::string_view text) {
    TextReader reader(text);
    DropLines lines;
    lines.Read(reader);
    return lines;
  }
  std::string operator()(std::size_t number) const {
    return number <= lines_.size() ? lines_[number - 1] : std::string();
  }
  std::size_t count() const { return lines_.size(); }

 private:
  DropLines() = default;
  void Read(TextReader& reader) {
    std::string line;
    while (lines_.size() < kMostLines && reader.ReadLine(line, kLineKeep))
      lines_.push_back(line);
  }
  std::vector<std::string> lines_;
};

// The directory the board wrote the drop files into: the one given, else the node's.
std::string DropDirectory(std::string_view dir) {
  return dir.empty() ? NodeDirectory() : WithTrailingSlash(dir);
}

[[noreturn]] void BadDropFile(std::string fault) {
  Call.Update([&](CallFacts& call) { call.drop_file_fault = std::move(fault); });
  EndRun(ExitCode::kDropFileMissing);
}

std::string FindDropFile(std::string_view dir, std::string_view name) {
  std::string path = DoorFilePath(DropDirectory(dir), name);
  if (!FileExists(path)) EndRun(ExitCode::kDropFileMissing);
  return path;
}

// The file /D: names, exactly as written. Whatever keeps it from being read is said with
// its path: the sysop typed that path into the board's door set-up.
DoorFile OpenNamedDropFile(const std::string& path, DropFileKind kind) {
  if (path.empty()) BadDropFile("The path after /D: is missing");
  struct stat info {};
  if (sys::Stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) BadDropFile(path + " not found");
    BadDropFile(path + " cannot be read (error " +
                std::to_string(static_cast<int>(DosErrorNumber(errno))) + ")");
  }
  if (S_ISDIR(info.st_mode)) BadDropFile(path + " is a directory, not a drop file");
  if (kind == DropFileKind::kUnknown)
    BadDropFile(path + " is not a drop file (DOOR32.SYS, DOOR.SYS or DORINFOx.DEF)");
  std::optional<DoorFile> file = DoorFile::TryOpen(path, OpenMode::kRead);
  if (!file)
    BadDropFile(path + " cannot be read (error " +
                std::to_string(static_cast<int>(DosErrorNumber(errno))) + ")");
  return std::move(*file);
}

void SetPort(DropFacts& facts, int port) {
  facts.port = port;
  facts.local_mode = port == 0;
}

int Minutes(std::string_view line, int fallback) {
  long minutes = LeadingNumber(line, fallback);
  return static_cast<int>(std::max(-32768L, std::min(minutes, 32767L)));
}

DropFacts ReadDorinfo(const DropLines& line) {
  DropFacts facts;
  facts.bbs_name = Trim(line(1));
  facts.sysop_name = JoinName(line(2), line(3));
  SetPort(facts, PortNumber(line(4)));
  facts.baud = LeadingNumber(line(5), 0);
  facts.user_name = JoinName(line(7), line(8));
  facts.user_location = Trim(line(9));
  std::string graphics = Trim(line(10));
  facts.ansi = !graphics.empty() && graphics != "0";
  facts.drop_security = static_cast<int>(LeadingNumber(line(11), 0));
  facts.drop_minutes = Minutes(line(12), facts.drop_minutes);
  return facts;
}

// Synchronet's DOOR.SYS line 25 for an account that never expires: the day of time 0,
// 12/31/69 west of UTC, 01/01/70 east.
bool NeverExpires(std::string_view date) {
  std::string text = Trim(date);
  std::optional<ShortDate> read = ReadShortDate(text);
  return text.size() == 8 && read &&
         (*read == ShortDate{2069, 12, 31} || *read == ShortDate{2070, 1, 1});
}

DropFacts ReadDoorSys(const DropLines& line) {
  DropFacts facts;
  // Only the 52-line form names the sysop; the 31-line one has no line 35, or a blank one.
  facts.sysop_name = NameOf(line(35));
  SetPort(facts, PortNumber(line(1)));
  facts.baud = LeadingNumber(line(2), 0);
  facts.user_name = NameOf(line(10));
  facts.user_alias = NameOf(line(36));
  facts.user_location = Trim(line(11));
  facts.drop_security = static_cast<int>(LeadingNumber(line(15), 0));
  facts.drop_minutes = Minutes(line(19), facts.drop_minutes);
  std::string graphics = UpperStr(Trim(line(20)));
  facts.ansi = graphics == "GR" || graphics == "RIP";
  long page = LeadingNumber(line(21), 0);
  if (page > 0 && page < 256) facts.drop_page_length = static_cast<int>(page);
  facts.drop_sub_date = Trim(line(25));
  facts.drop_no_expiry = NeverExpires(facts.drop_sub_date);
  facts.user_record_number = Trim(line(26));
  return facts;
}

// Line 9 in minutes: WWIV writes seconds, Synchronet and Envy minutes; of another board no
// call has more than a day left, so more than 1440 are seconds.
long Door32Minutes(long left, std::string_view line4, TimeUnits units) {
  if (units == TimeUnits::kByBoard) {
    switch (SoftwareNamed(line4)) {
      case BoardSoftware::kWwiv:
        units = TimeUnits::kSeconds;
        break;
      case BoardSoftware::kSynchronet:
      case BoardSoftware::kEnvy:
        units = TimeUnits::kMinutes;
        break;
      case BoardSoftware::kOther:
        units = left > kMostMinutes ? TimeUnits::kSeconds : TimeUnits::kMinutes;
    }
  }
  return units == TimeUnits::kSeconds ? left / 60 : left;
}

// Nothing for a file of fewer than eleven lines; lines after the eleventh are ignored.
std::optional<DropFacts> ReadDoor32Sys(const DropLines& line, TimeUnits units) {
  if (line.count() < kDoor32Lines) return std::nullopt;
  DropFacts facts;
  // Comm type 0 is no local call: boards write it for a door they run on a pty.
  facts.local_mode = false;
  long comm_type = LeadingNumber(line(1), 0);
  long handle = LeadingNumber(line(2), -1);
  facts.drop_socket =
      comm_type == 2 && handle >= 0 && handle < 65536 ? static_cast<int>(handle) : -1;
  facts.baud = LeadingNumber(line(3), 0);
  facts.drop_written_by = Field(line(4));
  facts.user_record_number = Field(line(5));
  std::string real_name = Field(line(6));
  facts.user_alias = NameOf(Field(line(7)));
  facts.user_name = real_name.empty() ? facts.user_alias : NameOf(real_name);
  facts.drop_security = static_cast<int>(LeadingNumber(line(8), 0));
  long minutes =
      Door32Minutes(LeadingNumber(line(9), facts.drop_minutes), facts.drop_written_by, units);
  facts.drop_minutes = static_cast<int>(std::clamp(minutes, 1L, kMostMinutes));
  long emulation = LeadingNumber(line(10), 0);
  facts.ansi = emulation >= 1 && emulation <= 4;
  facts.drop_node = LeadingNumber(line(11), 0);
  return facts;
}

void LogDoor32Sys(const DropFacts& facts) {
  DebugLog("DOOR32.SYS written by " + facts.drop_written_by);
  if (facts.drop_node != LeadingNumber(Program().node_text, 0))
    DebugLog("DOOR32.SYS names node " + std::to_string(facts.drop_node) +
             "; the command line's node is used");
}

// A drop file's date (see short_date.h) as "MM-DD-YY" when it is today or later; empty when
// it is no such date or already past.
std::string DateStillAhead(std::string_view text) {
  std::optional<ShortDate> date = ReadShortDate(text);
  if (!date || *date < *ReadShortDate(DateStr())) return "";
  return ShortDateText(*date);
}

// A call without EXITINFO.BBS: the record held in memory starts from what the drop file
// says, so that an upgrade has the caller's level and expiry date to work from.
void SeedRecord() {
  Caller().exit_info = ExitInfoRecord();
  Caller().exit_info.Set(exitinfo::Name, Call().user_name);
  Caller().exit_info.Set(exitinfo::Security,
                         static_cast<std::uint16_t>(std::clamp(Call().drop_security, 0, 65535)));
  Caller().exit_info.Set(exitinfo::SubDate, Call().drop_no_expiry
                                                ? std::string()
                                                : DateStillAhead(Call().drop_sub_date));
}

// A node directory may hold the EXITINFO.BBS an earlier door of another caller left there.
bool RecordIsTheCallers() {
  for (const TextField& field : {exitinfo::Name, exitinfo::Handle}) {
    std::string name = Printable(Caller().exit_info.Get(field));
    if (SameName(name, Call().user_name) || SameName(name, Call().user_alias)) return true;
  }
  return false;
}

void LoadExitInfo(std::string_view dir, bool required) {
  if (!Switches().exit_info_switch) return;
  std::string path = DoorFilePath(DropDirectory(dir), "EXITINFO.BBS");
  if (!FileExists(path)) {
    if (required) EndRun(ExitCode::kExitInfoMissing);
    SeedRecord();
    return;
  }
  Call.Update([&](CallFacts& call) { call.exit_info_path = path; });
  ReadExitInfo();
  if (required || RecordIsTheCallers()) return;
  // Another caller's record is neither upgraded nor shown: the call runs on the drop file.
  Call.Update([](CallFacts& call) {
    call.exit_info_of_another = NameOf(Caller().exit_info.Get(exitinfo::Name));
    call.exit_info_path.clear();
    call.board = BoardType::kUnknown;
  });
  SeedRecord();
}

}  // namespace

DropFacts ParseDorinfo(std::string_view text) {
  return ReadDorinfo(DropLines::FromText(text));
}

DropFacts ParseDoorSys(std::string_view text) {
  return ReadDoorSys(DropLines::FromText(text));
}

std::optional<DropFacts> ParseDoor32Sys(std::string_view text, TimeUnits units) {
  return ReadDoor32Sys(DropLines::FromText(text), units);
}

TimeUnits TimeUnitsSetting(std::string_view setting) {
  std::string text = UpperStr(Trim(setting));
  if (text == "SECONDS") return TimeUnits::kSeconds;
  if (text == "MINUTES") return TimeUnits::kMinutes;
  if (!text.empty())
    DebugLog("VARORA_TIME_UNITS=" + std::string(setting) +
             " is neither seconds nor minutes: DOOR32.SYS line 9 is read by the board's rule");
  return TimeUnits::kByBoard;
}

void ReadDropFiles(std::string_view node, std::string_view dir) {
  DropFileKind kind = ChosenDropFileKind();
  Call.Update([&](CallFacts& call) { call.drop_kind = kind; });
  std::string path = Switches().drop_file_switch
                         ? *Switches().drop_file_switch
                         : FindDropFile(dir, kind == DropFileKind::kDoorSys
                                                 ? "DOOR.SYS"
                                                 : "DORINFO" + std::string(node) + ".DEF");
  Call.Update([&](CallFacts& call) { call.drop_file_path = path; });
  DropLines lines(Switches().drop_file_switch ? OpenNamedDropFile(path, kind)
                                              : DoorFile::Open(path, OpenMode::kRead));
  // What the file says is published before EXITINFO.BBS is read: the record's check of
  // the caller's name reads it.
  auto publish = [](DropFacts facts) {
    if (!Environment().sysop.empty()) facts.sysop_name = NameOf(Environment().sysop);
    Call.Update([&](CallFacts& call) { static_cast<DropFacts&>(call) = std::move(facts); });
  };
  switch (kind) {
    case DropFileKind::kDoor32Sys: {
      std::optional<DropFacts> door32 =
          ReadDoor32Sys(lines, TimeUnitsSetting(Environment().time_units));
      if (!door32)
        BadDropFile(path + " holds " + std::to_string(lines.count()) +
                    " of the 11 lines of a DOOR32.SYS");
      publish(std::move(*door32));
      LogDoor32Sys(Call());
      LoadExitInfo(dir, false);
      break;
    }
    case DropFileKind::kDoorSys:
      publish(ReadDoorSys(lines));
      if (int page_length = Call().drop_page_length; page_length != 0)
        Call.Update([&](CallFacts& call) { call.page_length = page_length; });
      // DOOR.SYS carries no caller record, but a RemoteAccess-style board still writes
      // EXITINFO.BBS beside it: the record is loaded when it is there, so that an upgrade
      // has something to change.
      LoadExitInfo(dir, false);
      break;
    default:
      publish(ReadDorinfo(lines));
      LoadExitInfo(dir, true);
      if (Switches().exit_info_switch) {
        auto screen_length =
            static_cast<std::uint8_t>(Caller().exit_info.Get(exitinfo::ScreenLength));
        if (screen_length != 0)
          Call.Update([&](CallFacts& call) { call.page_length = screen_length; });
      }
  }
  // A file too short or too garbled to name the caller would make a call for nobody.
  if (Call().user_name.empty())
    BadDropFile((Switches().drop_file_switch ? Call().drop_file_path
                                             : UpperStr(SplitPath(Call().drop_file_path).second)) +
                " is damaged: it names no caller");
  Call.Update([](CallFacts& call) {
    call.user_first_name = call.user_name.substr(0, call.user_name.find(' '));
    call.drop_file_read = true;
  });
}

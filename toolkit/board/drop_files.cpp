// The drop files the board writes into the node's directory before it starts the door:
// DORINFO1.DEF (or DOOR.SYS under /D) and EXITINFO.BBS. A short, empty or garbled drop
// file gives defaults; only a missing one ends the run.
#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/board/drop_files.h"

#include "toolkit/board/board_checks.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/text_file.h"

namespace {

constexpr std::size_t kNameLength = 35;
constexpr std::size_t kMostLines = 64;
constexpr std::size_t kLineKeep = 255;

std::string Trim(std::string_view text) {
  return TrimLeading(TrimTrailing(text));
}

std::string JoinName(std::string_view first, std::string_view last) {
  return Cut(Trim(Trim(first) + " " + Trim(last)), kNameLength);
}

// The leading decimal number of text (after blanks and an optional sign), or fallback when
// there is none.
long LeadingNumber(std::string_view text, long fallback) {
  std::string trimmed = TrimLeading(text);
  std::size_t at = 0;
  bool negative = false;
  if (at < trimmed.size() && (trimmed[at] == '-' || trimmed[at] == '+'))
    negative = trimmed[at++] == '-';
  if (at >= trimmed.size() || trimmed[at] < '0' || trimmed[at] > '9') return fallback;
  long value = 0;
  for (; at < trimmed.size() && trimmed[at] >= '0' && trimmed[at] <= '9'; ++at)
    if (value < 1'000'000'000L) value = value * 10 + (trimmed[at] - '0');
  return negative ? -value : value;
}

// "COM2" or "COM2:" gives 2; COM0, or a line naming no port, is a local call.
int PortNumber(std::string_view line) {
  std::string text = UpperStr(Trim(line));
  if (text.rfind("COM", 0) != 0) return 0;
  long port = LeadingNumber(text.substr(3), 0);
  return port < 0 || port > 255 ? 0 : static_cast<int>(port);
}

// The lines of a drop file by number from 1; a line the file lacks is empty.
class DropLines {
 public:
  explicit DropLines(const std::string& path) {
    DoorFile file = DoorFile::Open(path, OpenMode::kRead);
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

 private:
  DropLines() = default;
  void Read(TextReader& reader) {
    std::string line;
    while (lines_.size() < kMostLines && reader.ReadLine(line, kLineKeep))
      lines_.push_back(line);
  }
  std::vector<std::string> lines_;
};

// The directory the board wrote the drop files into: the one given, else the current one.
std::string DropDirectory(std::string_view dir) {
  return AddBackslash(dir.empty() ? CurrentDirectory() : std::string(dir));
}

std::string FindDropFile(std::string_view dir, std::string_view name) {
  std::string path = DoorFilePath(DropDirectory(dir), name);
  if (!FileExists(path)) EndRun(ExitCode::kDropFileMissing);
  return path;
}

void SetPort(int port) {
  Toolkit.Port = port;
  Toolkit.LocalMode = port == 0;
}

void SetMinutes(std::string_view line) {
  long minutes = LeadingNumber(line, Toolkit.DropMinutes);
  Toolkit.DropMinutes = static_cast<int>(std::max(-32768L, std::min(minutes, 32767L)));
}

void ReadDorinfo(const DropLines& line) {
  Toolkit.BbsName = Trim(line(1));
  Toolkit.SysopName = JoinName(line(2), line(3));
  SetPort(PortNumber(line(4)));
  Toolkit.Baud = LeadingNumber(line(5), 0);
  Toolkit.UserName = JoinName(line(7), line(8));
  Toolkit.UserLocation = Trim(line(9));
  std::string graphics = Trim(line(10));
  Toolkit.Ansi = !graphics.empty() && graphics != "0";
  Toolkit.DropSecurity = static_cast<int>(LeadingNumber(line(11), 0));
  SetMinutes(line(12));
}

void ReadDoorSys(const DropLines& line) {
  Toolkit.BbsName.clear();
  Toolkit.SysopName = "Sysop";
  SetPort(PortNumber(line(1)));
  Toolkit.Baud = LeadingNumber(line(2), 0);
  Toolkit.UserName = Cut(Trim(line(10)), kNameLength);
  Toolkit.UserLocation = Trim(line(11));
  Toolkit.DropSecurity = static_cast<int>(LeadingNumber(line(15), 0));
  SetMinutes(line(19));
  std::string graphics = UpperStr(Trim(line(20)));
  Toolkit.Ansi = graphics == "GR" || graphics == "RIP";
  long page = LeadingNumber(line(21), 0);
  if (page > 0 && page < 256) Toolkit.PageLength = static_cast<int>(page);
}

void LoadExitInfo(std::string_view dir, bool required) {
  std::string path = DoorFilePath(DropDirectory(dir), "EXITINFO.BBS");
  if (!FileExists(path)) {
    if (required) EndRun(ExitCode::kExitInfoMissing);
    return;
  }
  Toolkit.ExitInfoPath = path;
  ReadExitInfo();
}

// Page 2 until the door fills it; pages 1 and 3 the panel draws from the call itself.
void FillBoardPage() {
  SetStatusPage(2, Toolkit.BbsName, "SysOp: " + Toolkit.SysopName);
}

}  // namespace

void ParseDorinfo(std::string_view text) {
  ReadDorinfo(DropLines::FromText(text));
}

void ParseDoorSys(std::string_view text) {
  ReadDoorSys(DropLines::FromText(text));
}

void GetDorinfo(std::string_view node, std::string_view dir) {
  if (Toolkit.DoorSysSwitch) {
    ReadDoorSys(DropLines(FindDropFile(dir, "DOOR.SYS")));
    // DOOR.SYS carries no caller record, but a RemoteAccess-style board still writes
    // EXITINFO.BBS beside it: the record is loaded when it is there, so that an upgrade
    // has something to change.
    if (Toolkit.ExitInfoSwitch) LoadExitInfo(dir, false);
  } else {
    ReadDorinfo(DropLines(FindDropFile(dir, "DORINFO" + std::string(node) + ".DEF")));
    if (Toolkit.ExitInfoSwitch) {
      LoadExitInfo(dir, true);
      auto screen_length = static_cast<std::uint8_t>(Toolkit.ExitInfo.Get(exitinfo::ScreenLength));
      if (screen_length != 0) Toolkit.PageLength = screen_length;
    }
  }
  std::size_t blank = Toolkit.UserName.find(' ');
  Toolkit.UserFirstName = Toolkit.UserName.substr(0, blank);
  FillBoardPage();
  // The board type is known now: its directories decide whether posting can work.
  CheckBoardDirectories();
}

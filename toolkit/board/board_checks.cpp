#include "toolkit/board/board_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "toolkit/os/directory_search.h"
#include "toolkit/os/sys_calls.h"
#include "toolkit/os/text_file.h"
#include "toolkit/text/text.h"

namespace {

constexpr std::chrono::seconds kCheckInterval{5};
constexpr std::size_t kMessageLines = 20;
constexpr std::size_t kMessageWidth = 79;

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         UpperStr(text.substr(0, prefix.size())) == UpperStr(prefix);
}

// The number a node text stands for ("07" and "7" are both node 7); -1 for anything else.
long NodeNumber(std::string_view text) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != text.npos)
    return -1;
  return *LeadingDecimal(text);
}

// The path of the first entry of dir whose name matches, or empty.
std::string FindPath(const std::string& dir, const std::function<bool(std::string_view)>& match) {
  std::string name = FindEntry(dir, match);
  return name.empty() ? name : WithTrailingSlash(dir) + name;
}

bool Enterable(const std::string& dir) {
  struct stat info {};
  return sys::Stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         sys::Access(dir.c_str(), R_OK | X_OK) == 0;
}

// The exit semaphore is RemoteAccess's: boards whose own directory is RA's.
bool RaxitApplies() {
  const char* variable = BoardDirectoryVariable(Toolkit.Board);
  return variable && std::string_view(variable) == "RA";
}

struct CheckState {
  std::chrono::steady_clock::time_point next{};
  bool semaphore_dir_missing_logged = false;
  bool online_messages_off = false;
};

CheckState& State() {
  static CheckState state;
  return state;
}

void ShowOnlineMessage(const std::vector<std::string>& lines) {
  std::string rule(kMessageWidth, '\xC4');
  DoorNewLine();
  DoorWriteLn(0, 11, Blink::kOff, rule);
  for (const std::string& line : lines)
    DoorWriteLn(0, 15, Blink::kOff, line);
  DoorWriteLn(0, 11, Blink::kOff, rule);
}

void CheckOnlineMessage() {
  CheckState& state = State();
  if (state.online_messages_off) return;
  std::string path = OnlineMessagePath(Toolkit.SemaphorePath, Toolkit.NodeText);
  if (path.empty()) return;
  std::vector<std::string> lines = ReadOnlineMessage(path);
  if (sys::Unlink(path.c_str()) != 0) {
    // Shown once, not every 5 seconds for the rest of the call.
    DebugLog("Online message " + path + " cannot be removed: online messages off");
    state.online_messages_off = true;
  }
  DebugLog("Online message shown from " + path);
  ShowOnlineMessage(lines);
}

}  // namespace

bool RaxitSemaphorePresent(const std::string& dir, std::string_view node) {
  // Boards name it after the node as the door's files do (RAXIT01) or by the bare number
  // (RAXIT1).
  std::string padded = UpperStr("RAXIT" + std::string(node));
  long number = NodeNumber(node);
  std::string bare = number < 0 ? padded : "RAXIT" + std::to_string(number);
  return !FindPath(dir, [&padded, &bare](std::string_view name) {
            std::string stem = UpperStr(name.substr(0, name.find('.')));
            return stem == padded || stem == bare;
          }).empty();
}

std::string OnlineMessagePath(const std::string& dir, std::string_view node) {
  long number = NodeNumber(node);
  if (number < 0) return {};
  return FindPath(dir, [number](std::string_view name) {
    if (name.size() < 8 || !StartsWithIgnoringCase(name, "NODE")) return false;
    if (UpperStr(name.substr(name.size() - 3)) != ".RA") return false;
    return NodeNumber(name.substr(4, name.size() - 7)) == number;
  });
}

std::vector<std::string> ReadOnlineMessage(const std::string& path) {
  std::vector<std::string> lines;
  std::optional<DoorFile> file = DoorFile::TryOpen(path, OpenMode::kRead);
  if (!file) return lines;
  TextReader reader(*file);
  std::string line;
  while (lines.size() < kMessageLines && reader.ReadLine(line, kMessageWidth)) {
    // Another node's text must not steer the caller's terminal.
    std::erase_if(line, [](char c) { return static_cast<unsigned char>(c) < 32; });
    lines.push_back(line);
  }
  return lines;
}

const char* BoardDirectoryVariable(BoardType board) {
  switch (board) {
    case BoardType::kRemoteAccess2:
    case BoardType::kRemoteAccess110:
    case BoardType::kUnknown:  // read as the RemoteAccess 2.00 layout, unconverted
      return "RA";
    case BoardType::kQuickBbs275:
    case BoardType::kQuickBbs276:
    case BoardType::kQuickBbs280:
      return "QUICK";
    case BoardType::kSuperBbs117:
      return nullptr;
  }
  return nullptr;
}

void RunBoardChecks() {
  CheckState& state = State();
  if (Toolkit.SemaphorePath.empty()) return;
  if (!Enterable(Toolkit.SemaphorePath)) {
    // A board that has not made its semaphore directory yet has not asked anything of us.
    if (!state.semaphore_dir_missing_logged)
      DebugLog("Semaphore directory " + Toolkit.SemaphorePath + " cannot be read");
    state.semaphore_dir_missing_logged = true;
    return;
  }
  if (Toolkit.RaxitCheck && RaxitApplies() &&
      RaxitSemaphorePresent(Toolkit.SemaphorePath, Toolkit.NodeText)) {
    DebugLog("RAXIT semaphore found in " + Toolkit.SemaphorePath);
    EndRun(ExitCode::kRaxitSemaphore);
  }
  if (Toolkit.OnlineMessageCheck && Toolkit.MultiNodeSwitch) CheckOnlineMessage();
}

void BoardChecksTick() {
  CheckState& state = State();
  auto now = std::chrono::steady_clock::now();
  if (now < state.next) return;
  state.next = now + kCheckInterval;
  RunBoardChecks();
}

void CheckBoardDirectories() {
  for (const char* variable : {"RASEM", "RA", "QUICK"}) {
    const char* dir = std::getenv(variable);
    if (!dir || !*dir || Enterable(dir)) continue;
    DebugLog(std::string("Directory named by ") + variable + " cannot be entered: " + dir);
    EndRun(ExitCode::kDirectoryError);
  }
  if (MessagePostingAvailable()) return;
  const char* variable = BoardDirectoryVariable(Toolkit.Board);
  std::string warning = variable ? std::string(variable) + " environment variable not set"
                                 : std::string("Message posting not supported on this board");
  DoorWriteLocalLn(0, 14, Blink::kOff, warning + ": message posting is off.");
  DebugLog(warning + ": message posting off");
}

bool MessagePostingAvailable() {
  const char* variable = BoardDirectoryVariable(Toolkit.Board);
  if (!variable) return false;
  const char* dir = std::getenv(variable);
  return dir && *dir;
}

#include "toolkit/board/board_checks.h"

#include <functional>

#include "toolkit/os/directory_search.h"
#include "toolkit/os/text_file.h"
#include "toolkit/run/run_environment.h"
#include "toolkit/text/text.h"

namespace {

constexpr std::size_t kMessageLines = 20;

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
  while (lines.size() < kMessageLines && reader.ReadLine(line, kOnlineMessageWidth)) {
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

bool MessagePostingAvailable() {
  const char* variable = BoardDirectoryVariable(Call().board);
  if (!variable) return false;
  return !Environment().BoardVariable(variable).empty();
}

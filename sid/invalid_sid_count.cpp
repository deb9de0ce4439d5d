#include "sid/invalid_sid_count.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame/activity_log.h"
#include "sid/sid_list.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/file_lock.h"
#include "toolkit/os/replacement_file.h"

namespace {

constexpr std::size_t kNameLength = 35;  // the longest name a drop file gives
constexpr int kHighestCount = 9999;
// Far above what kInvalidSidCallers lines take: a larger file is not the door's.
constexpr std::uint64_t kLargestFile = 64 * 1024;
constexpr int kLockRetryMilliseconds = 100;

struct CallerCount {
  std::string name;
  int count = 0;
};

// Boards upper-case the names they write: letter case and surrounding blanks do not count,
// and nothing in a name may break its line.
std::string NameKey(std::string_view caller) {
  std::string name(caller);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  name = TrimTrailing(Cut(UpperStr(TrimLeading(TrimTrailing(name))), kNameLength));
  return name.empty() ? "?" : name;
}

std::vector<CallerCount>::iterator Find(std::vector<CallerCount>& callers,
                                        const std::string& name) {
  return std::find_if(callers.begin(), callers.end(),
                      [&](const CallerCount& c) { return c.name == name; });
}

std::optional<CallerCount> ParseLine(std::string_view line) {
  std::size_t blank = line.find(' ');
  if (blank == 0 || blank == std::string_view::npos || blank > 4) return std::nullopt;
  int count = 0;
  for (char c : line.substr(0, blank)) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + (c - '0');
  }
  std::string name(line.substr(blank + 1));
  if (count == 0 || name.empty() || name != NameKey(name)) return std::nullopt;
  return CallerCount{std::move(name), count};
}

std::string ReadWhole(const std::string& path) {
  std::optional<DoorFile> file = DoorFile::TryOpen(path, OpenMode::kRead);
  if (!file) return "";
  std::uint64_t size = file->Size();
  if (size > kLargestFile) return "";
  std::string text(static_cast<std::size_t>(size), '\0');
  if (size > 0) file->ReadAt(text.data(), text.size(), 0);
  file->Close();
  return text;
}

// Today's callers, oldest invalid SID first; anything of another day is gone.
std::vector<CallerCount> TodaysCounts(const std::string& text, const std::string& today) {
  std::vector<CallerCount> callers;
  std::size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    start = end + 1;
    if (first) {
      if (line != today) return {};
      first = false;
      continue;
    }
    std::optional<CallerCount> entry = ParseLine(line);
    if (!entry) continue;
    if (auto same = Find(callers, entry->name); same != callers.end()) callers.erase(same);
    callers.push_back(std::move(*entry));
  }
  return callers;
}

DoorFile OpenLockFile(const std::string& path) {
  // Read access is enough for flock; a lock file another node's user created may be
  // read-only to this one. Only a missing one is created.
  if (std::optional<DoorFile> file = DoorFile::TryOpen(path, OpenMode::kRead))
    return std::move(*file);
  return DoorFile::Open(path, OpenMode::kAppend);
}

// Nodes take turns on the file. Each holds the lock for one small read and write: one that
// holds it for the whole list lock wait has hung, and the file is replaced without it.
class CountLock {
 public:
  CountLock() : file_(OpenLockFile(SidFilePath(kInvalidSidLockFile))) {
    auto deadline = std::chrono::steady_clock::now() + Timings().list_lock_wait;
    while (!TryLockExclusive(file_)) {
      if (std::chrono::steady_clock::now() >= deadline) {
        DoorLog().Write(log_marker::kError, std::string(kInvalidSidLockFile) +
                                                " is held by another node: counted without it");
        return;
      }
      WatchedPause(kLockRetryMilliseconds);
    }
  }

 private:
  DoorFile file_;
};

}  // namespace

int CountInvalidSid(std::string_view caller) {
  CountLock lock;
  std::string path = SidFilePath(kInvalidSidFile);
  std::string today = DateStr();
  std::vector<CallerCount> callers = TodaysCounts(ReadWhole(path), today);
  std::string name = NameKey(caller);
  int count = 1;
  if (auto same = Find(callers, name); same != callers.end()) {
    count = std::min(same->count + 1, kHighestCount);
    callers.erase(same);
  }
  if (callers.size() >= kInvalidSidCallers)
    callers.erase(callers.begin(), callers.end() - (kInvalidSidCallers - 1));
  callers.push_back({name, count});

  std::string text = today + "\r\n";
  for (const CallerCount& c : callers)
    text += std::to_string(c.count) + " " + c.name + "\r\n";
  ReplaceFile(path, text);
  return count;
}

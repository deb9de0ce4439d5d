/*
 * Parses used-register lines back into SID, caller and stamp, and walks or counts the entries of a
 * whole register. ForEachRegisterEntry passes each line through ReadRegisterLine and skips what
 * does not parse; CountRegisterEntries builds on that walk and turns its failure into an
 * exception.
 */
#include "sid/register_entries.h"

#include <cerrno>

#include "toolkit/door_toolkit.h"

namespace {

constexpr std::string_view kEntryStart = " <$> ";  // the register's own form
constexpr std::string_view kNameStart = " - ";
constexpr std::string_view kDateStart = " on ";
constexpr std::string_view kTimeStart = " at ";
constexpr std::size_t kStampSize = 8;

// Checks the shape only, not the calendar or clock: 99-99-99 passes as a date.
bool IsStamp(std::string_view text, char separator) {
  if (text.size() != kStampSize || text[2] != separator || text[5] != separator) return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7})
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

std::optional<RegisterEntry> ReadRegisterLine(std::string_view line) {
  // The name may hold anything, " on " too: the stamp is read from the end.
  constexpr std::size_t kTail = kDateStart.size() + kStampSize + kTimeStart.size() + kStampSize;
  // The tail is 4 + 8 + 4 + 8 = 24 characters and the start 5, so lines under 29 are refused
  // before substr could go wrong.
  if (!line.starts_with(kEntryStart) || line.size() < kEntryStart.size() + kTail) return {};
  std::string_view tail = line.substr(line.size() - kTail);
  std::string_view date = tail.substr(kDateStart.size(), kStampSize);
  std::string_view time = tail.substr(tail.size() - kStampSize);
  if (!tail.starts_with(kDateStart) ||
      tail.substr(kDateStart.size() + kStampSize, kTimeStart.size()) != kTimeStart ||
      !IsStamp(date, '-') || !IsStamp(time, ':'))
    return {};
  std::string_view head = line.substr(kEntryStart.size(), line.size() - kEntryStart.size() - kTail);
  // The first dash splits, so a caller's name may hold " - " itself. An empty SID is refused, an
  // empty name is not.
  std::size_t dash = head.find(kNameStart);
  if (dash == std::string_view::npos || dash == 0) return {};
  return RegisterEntry{std::string(head.substr(0, dash)),
                       std::string(head.substr(dash + kNameStart.size())),
                       {std::string(date), std::string(time)}};
}

bool ForEachRegisterEntry(const std::string& path,
                          const std::function<void(const RegisterEntry&)>& take) {
  std::optional<DoorFile> file = DoorFile::TryOpen(path, OpenMode::kRead);
  if (!file) return errno == ENOENT;
  // A caller's name may hold any byte: only the DOS end-of-file mark ends the register.
  TextReader reader(*file, CtrlZ::kEndOfFileMark);
  for (std::string line; reader.ReadLine(line);)
    if (std::optional<RegisterEntry> entry = ReadRegisterLine(line)) take(*entry);
  return true;
}

// A missing register counts as 0, so a completion record made then starts at entry 1.
std::int64_t CountRegisterEntries(const std::string& path) {
  std::int64_t entries = 0;
  if (!ForEachRegisterEntry(path, [&](const RegisterEntry&) { ++entries; }))
    ThrowFileError("open", path, errno);
  return entries;
}

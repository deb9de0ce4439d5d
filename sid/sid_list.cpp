#include "sid/sid_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <cerrno>
#include <chrono>

#include "frame/activity_log.h"
#include "frame/door_settings.h"
#include "sid/sid_kind.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/file_lock.h"
#include "toolkit/os/replacement_file.h"

namespace {

constexpr int kLockRetryMilliseconds = 100;
constexpr int kLockTimeOutError = 5;  // access denied, as DOS gave for a locked file

DoorFile OpenLockFile(const std::string& path) {
  // Read access is enough for flock; a lock file another node's user created may be
  // read-only to this one.
  if (std::optional<DoorFile> file = DoorFile::TryOpen(path, OpenMode::kAppend))
    return std::move(*file);
  int cause = errno;
  if (std::optional<DoorFile> file = DoorFile::TryOpen(path, OpenMode::kRead))
    return std::move(*file);
  // Neither would do: the first failure is the real one (a full disk, not the missing file).
  RunError(DosErrorNumber(cause));
}

}  // namespace

const SidFileNames& SidFiles(SidKind kind) {
  return SidKindOf(kind).files;
}

std::string SidFilePath(std::string_view name) {
  return DoorFilePath(Settings().door_dir, name);
}

namespace {

// A line of seven characters and CR LF, the form of nearly every line of a list.
constexpr std::size_t kFullLine = kEntryLength + 2;
constexpr std::uint64_t kSevenBytes = 0x00FFFFFFFFFFFFFFull;

}  // namespace

bool SidListReader::IsFullLine(const char* line, std::uint64_t& entry) {
  std::uint64_t bytes = LoadEight(line);
  std::uint64_t low = (bytes - 0x1B1B1B1B1B1B1B1Bull) & ~bytes & 0x0080808080808080ull;
  entry = bytes & kSevenBytes;
  // One test of all three, no branch between them.
  return (low | ((bytes >> 56) ^ '\r') |
          (static_cast<unsigned char>(line[kEntryLength + 1]) ^ std::uint64_t{'\n'})) == 0;
}

SidListCounts SidListReader::CopyEntries(SidListWriter& out,
                                         std::optional<std::string_view> mark_used,
                                         UsedMarkers used_markers) {
  SidListCounts counts;
  const bool drop_used = used_markers == UsedMarkers::kDrop;
  // Any entry, by the copying rule.
  auto take_entry = [&](std::string_view entry) {
    if (entry != kUsedMarker) ++counts.active;
    if (mark_used && entry == *mark_used) {
      out.Add(kUsedMarker);
      ++counts.matches;
    } else if (!drop_used || entry != kUsedMarker) {
      out.Add(entry);
    }
  };
  // Entries of seven characters compare as the low seven bytes of eight; no entry has a top
  // byte, so a word with one set equals none. A SID of another length never takes the
  // quick way: it may equal a short line.
  constexpr std::uint64_t kNoEntry = ~std::uint64_t{0};
  char padded_sid[8] = {}, padded_marker[8] = {};
  if (mark_used)
    std::memcpy(padded_sid, mark_used->data(), std::min(mark_used->size(), kEntryLength));
  std::memcpy(padded_marker, kUsedMarker.data(), kEntryLength);
  const bool quick = !mark_used || mark_used->size() == kEntryLength;
  const std::uint64_t sid_bytes = mark_used ? LoadEight(padded_sid) : kNoEntry;
  const std::uint64_t marker_bytes = LoadEight(padded_marker);
  const std::uint64_t dropped_bytes = drop_used ? marker_bytes : kNoEntry;
  for (;;) {
    // Runs of lines of at most seven characters ending in CR LF are copied as they stand;
    // other short lines go out one by one, as entries.
    std::string_view unread = text_.Unread();
    const char* data = unread.data();
    std::size_t position = 0;
    std::size_t run = 0;
    std::int64_t active = 0;
    if (quick && unread.size() >= kLookAhead) {
      const std::size_t last = unread.size() - kLookAhead;
      // The lines before this one, from where the run began, as they stand.
      auto end_run = [&](std::size_t line_start) {
        out.AddWritten(std::string_view(data + run, line_start - run));
      };
      // A line of seven characters and CR LF that ends at position.
      auto take_full_line = [&](std::uint64_t entry) {
        if (entry == sid_bytes) {
          end_run(position - kFullLine);
          out.Add(kUsedMarker);
          ++counts.matches;
          ++active;
          run = position;
        } else if (entry == dropped_bytes) {
          end_run(position - kFullLine);
          run = position;
        } else if (entry != marker_bytes) {
          ++active;
        }
      };
      // Lines in the door's form of late: worth trying four at once.
      bool door_form = true;
      while (position <= last) {
        // Four lines of seven characters at once: their bytes load side by side instead of
        // each waiting for the length of the one before.
        if (door_form && position + 3 * kFullLine <= last) {
          const char* line = data + position;
          std::uint64_t e0, e1, e2, e3;
          // All four tested without a branch between them (hence & on ints).
          bool full = (int{IsFullLine(line, e0)} & int{IsFullLine(line + kFullLine, e1)} &
                       int{IsFullLine(line + 2 * kFullLine, e2)} &
                       int{IsFullLine(line + 3 * kFullLine, e3)}) != 0;
          if (full) {
            int special = (e0 == sid_bytes) + (e1 == sid_bytes) + (e2 == sid_bytes) +
                          (e3 == sid_bytes) + (e0 == dropped_bytes) + (e1 == dropped_bytes) +
                          (e2 == dropped_bytes) + (e3 == dropped_bytes);
            if (special == 0) {
              active += (e0 != marker_bytes) + (e1 != marker_bytes) + (e2 != marker_bytes) +
                        (e3 != marker_bytes);
              position += 4 * kFullLine;
            } else {
              for (std::uint64_t entry : {e0, e1, e2, e3}) {
                position += kFullLine;
                take_full_line(entry);
              }
            }
            continue;
          }
          door_form = false;
        }
        const char* line = data + position;
        std::size_t length = ShortLineLength(line);
        char end = line[length];
        bool crlf = end == '\r' && line[length + 1] == '\n';
        if (length <= kEntryLength && crlf) {
          door_form = length == kEntryLength;
          std::uint64_t entry = LoadEight(line) & kSevenBytes;
          position += length + 2;
          if (length < kEntryLength)
            ++active;
          else
            take_full_line(entry);
        } else if (end == '\n' || end == '\r') {
          // LF, a lone CR, or eight characters: written again as an entry, compared as the
          // lines above are.
          if (position > run) end_run(position);
          if (length < kEntryLength) {
            out.Add(std::string_view(line, length));
            ++active;
          } else if (std::uint64_t entry = LoadEight(line) & kSevenBytes; entry == sid_bytes) {
            out.Add(kUsedMarker);
            ++counts.matches;
            ++active;
          } else if (entry != dropped_bytes) {
            out.Add(std::string_view(line, kEntryLength));
            active += entry != marker_bytes;
          }
          position += length + 1 + crlf;
          run = position;
        } else {
          break;
        }
      }
    }
    counts.active += active;
    out.AddWritten(std::string_view(data + run, position - run));
    text_.Take(position);
    // Any other line, and the lines near the end of the block, one by one.
    std::string_view entry;
    if (!Next(entry)) return counts;
    take_entry(entry);
  }
}

DoorFormScan SidListReader::ScanDoorForm(std::string_view sid) {
  DoorFormScan scan;
  char padded_sid[8] = {}, padded_marker[8] = {};
  std::memcpy(padded_sid, sid.data(), std::min(sid.size(), kEntryLength));
  std::memcpy(padded_marker, kUsedMarker.data(), kEntryLength);
  // A SID of another length matches no line of seven characters.
  const std::uint64_t sid_bytes =
      sid.size() == kEntryLength ? LoadEight(padded_sid) : ~std::uint64_t{0};
  const std::uint64_t marker_bytes = LoadEight(padded_marker);
  for (;;) {
    std::string_view unread = text_.Unread();
    if (unread.size() < kFullLine) {
      if (text_.ReadMore()) continue;
      // Anything left is a last line without its CR LF.
      scan.door_form = unread.empty();
      return scan;
    }
    const char* data = unread.data();
    std::size_t position = 0;
    // Four lines at once while none of them is the SID: their tests do not wait on each
    // other.
    for (; unread.size() - position >= 4 * kFullLine; position += 4 * kFullLine) {
      const char* line = data + position;
      std::uint64_t e0, e1, e2, e3;
      bool full = (int{IsFullLine(line, e0)} & int{IsFullLine(line + kFullLine, e1)} &
                   int{IsFullLine(line + 2 * kFullLine, e2)} &
                   int{IsFullLine(line + 3 * kFullLine, e3)}) != 0;
      if (!full ||
          ((e0 == sid_bytes) | (e1 == sid_bytes) | (e2 == sid_bytes) | (e3 == sid_bytes)) != 0)
        break;
      scan.active +=
          (e0 != marker_bytes) + (e1 != marker_bytes) + (e2 != marker_bytes) + (e3 != marker_bytes);
    }
    for (; unread.size() - position >= kFullLine; position += kFullLine) {
      std::uint64_t entry;
      if (!IsFullLine(data + position, entry)) return scan;
      if (entry == sid_bytes) {
        if (scan.matches == 1) return scan;
        scan.matches = 1;
        scan.match_offset = text_.Offset() + position;
      }
      scan.active += entry != marker_bytes;
      // Back to four at a time once the match is behind.
      if (scan.matches == 1 && entry == sid_bytes) {
        position += kFullLine;
        break;
      }
    }
    text_.Take(position);
  }
}

SidListEntries CountListEntries(DoorFile& file) {
  SidListEntries counts;
  SidListReader reader(file);
  std::string_view entry;
  while (reader.Next(entry)) {
    ++counts.entries;
    if (entry == kUsedMarker) ++counts.used;
  }
  return counts;
}

SidListWriter::SidListWriter(DoorFile& file)
    : file_(file), buffer_(std::make_unique<char[]>(kSidListBlockSize)) {}

void SidListWriter::AddWritten(std::string_view lines) {
  if (lines.size() >= kSidListBlockSize / 2) {
    Flush();
    file_.Write(lines);
    return;
  }
  if (size_ + lines.size() > kSidListBlockSize) Flush();
  std::memcpy(buffer_.get() + size_, lines.data(), lines.size());
  size_ += lines.size();
}

void SidListWriter::Flush() {
  if (size_ == 0) return;
  file_.Write(std::string_view(buffer_.get(), size_));
  size_ = 0;
}

SidListLock::SidListLock(SidKind kind)
    : file_(OpenLockFile(SidFilePath(SidFiles(kind).lock))), name_(SidFiles(kind).lock) {
  // Another node holds the lock only while it rewrites the list. One that holds it this
  // long has hung, and the caller here would be left on a dead line.
  std::chrono::milliseconds wait = Timings().list_lock_wait;
  auto deadline = std::chrono::steady_clock::now() + wait;
  while (!TryLockExclusive(file_)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
      DoorLog().Write(log_marker::kError, SidFiles(kind).lock +
                                              " is held by another node: gave up after " +
                                              std::to_string(seconds.count()) + " seconds");
      RunError(kLockTimeOutError);
    }
    WatchedPause(kLockRetryMilliseconds);
  }
  taken_ = std::chrono::steady_clock::now();
}

// How long each node holds the lock is what the other nodes wait for.
SidListLock::~SidListLock() {
  auto held = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - taken_);
  DebugLog(name_ + " held for " + std::to_string(held.count()) + " us");
}

void EnsureUsedRegister(SidKind kind) {
  std::string path = SidFilePath(SidFiles(kind).used);
  if (FileExists(path)) return;
  // Written whole and renamed into place, so a register never lacks part of its header.
  ReplaceFile(path,
              std::string(SidKindOf(kind).register_title) + "\r\n" + std::string(kRegisterHeader));
}

namespace {

// A power cut while a register line was being flushed can leave part of it behind.
bool EndsInLineEnd(const std::string& path) {
  DoorFile file = DoorFile::Open(path, OpenMode::kRead);
  std::uint64_t size = file.Size();
  char last = '\n';
  if (size > 0) file.ReadAt(&last, 1, size - 1);
  file.Close();
  return last == '\n';
}

}  // namespace

void RegisterUsedSid(SidKind kind, std::string_view sid, std::string_view caller) {
  EnsureUsedRegister(kind);
  std::string path = SidFilePath(SidFiles(kind).used);
  // A torn last line is left as it is; the new line begins a line of its own.
  std::string line = EndsInLineEnd(path) ? "" : "\r\n";
  line += " <$> " + std::string(sid) + " - " + std::string(caller) + " on " + DateStr() + " at " +
          TimeStr() + "\r\n";
  DoorFile file = DoorFile::Open(path, OpenMode::kAppend);
  file.Write(line);
  file.Sync();
  file.Close();
}

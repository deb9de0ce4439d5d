#include "sid/sid_list.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include <cerrno>
#include <chrono>

#include "frame/activity_log.h"
#include "frame/door_settings.h"
#include "sid/sid_kind.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/file_error.h"
#include "toolkit/os/file_lock.h"
#include "toolkit/os/replacement_file.h"

namespace {

constexpr int kLockRetryMilliseconds = 100;

DoorFile OpenLockFile(const std::string& path) {
  // Read access is enough for flock; a lock file another node's user created may be
  // read-only to this one.
  if (std::optional<DoorFile> file = DoorFile::TryOpen(path, OpenMode::kAppend))
    return std::move(*file);
  int cause = errno;
  if (std::optional<DoorFile> file = DoorFile::TryOpen(path, OpenMode::kRead))
    return std::move(*file);
  // Neither would do: the first failure is the real one (a full disk, not the missing file).
  ThrowFileError("open", path, cause);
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
// Room behind a line start for its eight bytes and a CR's LF.
constexpr std::size_t kLookAhead = 16;
// No entry's bytes: an entry has seven, and this word has all eight set.
constexpr std::uint64_t kNoEntry = ~std::uint64_t{0};
// A line this long is no entry, whatever its blanks; only this much of it is read.
constexpr std::size_t kLongestLineRead = 1 << 16;

// Eight bytes, the first one lowest.
std::uint64_t LoadEight(const char* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

// The high bit of each of the eight bytes that is below 27 (CR, LF, Ctrl-Z, NUL...), where
// no byte before it is; bytes after the first such one may be marked wrongly.
std::uint64_t ControlBytes(std::uint64_t bytes) {
  return (bytes - 0x1B1B1B1B1B1B1B1Bull) & ~bytes & 0x8080808080808080ull;
}

// The seven characters of an entry as the low bytes of a word; kNoEntry for another
// length.
std::uint64_t EntryBytes(std::string_view entry) {
  if (entry.size() != kEntryLength) return kNoEntry;
  char padded[8] = {};
  std::memcpy(padded, entry.data(), kEntryLength);
  return LoadEight(padded);
}

// Whether the nine bytes at line are seven characters and CR LF; entry gets the seven.
bool IsFullLine(const char* line, std::uint64_t& entry) {
  std::uint64_t bytes = LoadEight(line);
  entry = bytes & 0x00FFFFFFFFFFFFFFull;
  // One test of all three, no branch between them.
  return ((ControlBytes(bytes) & 0x0080808080808080ull) | ((bytes >> 56) ^ '\r') |
          (static_cast<unsigned char>(line[kEntryLength + 1]) ^ std::uint64_t{'\n'})) == 0;
}

// The used marker's bytes as EntryBytes gives them.
constexpr std::uint64_t kMarkerBytes = [] {
  std::uint64_t bytes = 0;
  for (std::size_t i = kEntryLength; i-- > 0;)
    bytes = bytes << 8 | static_cast<unsigned char>(kUsedMarker[i]);
  return bytes;
}();

// A run of lines of seven characters and CR LF at the start of bytes.
struct FullLines {
  std::size_t length = 0;   // bytes
  std::int64_t active = 0;  // lines that are not the used marker
};

// The block scan: the run of full lines at the start of bytes, up to the first line of
// another form or one whose entry is stop or other_stop.
FullLines ScanFullLines(std::string_view bytes, std::uint64_t stop, std::uint64_t other_stop) {
  FullLines run;
  const char* data = bytes.data();
  // A list in another form stops at once, before four lines are loaded.
  if (std::uint64_t entry;
      bytes.size() < kFullLine || !IsFullLine(data, entry) || entry == stop || entry == other_stop)
    return run;
  // Four lines at once: their loads and tests do not wait on each other (hence & on ints).
  while (bytes.size() - run.length >= 4 * kFullLine) {
    const char* line = data + run.length;
    std::uint64_t e0, e1, e2, e3;
    bool full = (int{IsFullLine(line, e0)} & int{IsFullLine(line + kFullLine, e1)} &
                 int{IsFullLine(line + 2 * kFullLine, e2)} &
                 int{IsFullLine(line + 3 * kFullLine, e3)}) != 0;
    int stops = (e0 == stop) | (e1 == stop) | (e2 == stop) | (e3 == stop) | (e0 == other_stop) |
                (e1 == other_stop) | (e2 == other_stop) | (e3 == other_stop);
    if (!full || stops != 0) break;
    run.active +=
        (e0 != kMarkerBytes) + (e1 != kMarkerBytes) + (e2 != kMarkerBytes) + (e3 != kMarkerBytes);
    run.length += 4 * kFullLine;
  }
  for (std::uint64_t entry; bytes.size() - run.length >= kFullLine; run.length += kFullLine) {
    if (!IsFullLine(data + run.length, entry) || entry == stop || entry == other_stop) break;
    run.active += entry != kMarkerBytes;
  }
  return run;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

ListRefusal ByteOrderMark(std::string_view start) {
  if (start.starts_with("\xEF\xBB\xBF")) return ListRefusal::kUtf8Mark;
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return ListRefusal::kUtf16;
  return ListRefusal::kNone;
}

}  // namespace

bool SidListReader::TakeShortLine(std::string_view& line) {
  std::string_view unread = text_.Unread();
  if (unread.size() < kLookAhead) return false;
  const char* start = unread.data();
  std::uint64_t control = ControlBytes(LoadEight(start));
  std::size_t length = control == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(control)) / 8;
  char end = start[length];
  if (end != '\n' && end != '\r') return false;
  line = std::string_view(start, length);
  text_.Take(length + 1 + (end == '\r' && start[length + 1] == '\n'));
  return true;
}

bool SidListReader::Next(std::string_view& entry) {
  if (!TakeShortLine(entry)) {
    if (!text_.ReadLine(line_, kLongestLineRead)) return false;
    entry = line_;
  }
  // A SID with blanks around it goes on as the SID; no other line is cut into something else.
  if (entry == kUsedMarker) return true;
  if (std::string_view sid = TrimBlanks(entry); sid.size() == kEntryLength) entry = sid;
  return true;
}

SidListCounts SidListReader::CopyEntries(SidListWriter& out,
                                         std::optional<std::string_view> mark_used,
                                         UsedMarkers used_markers) {
  SidListCounts counts;
  const bool drop_used = used_markers == UsedMarkers::kDrop;
  // A SID of another length never stops a run: it may equal a short line, taken below.
  const std::uint64_t sid = mark_used ? EntryBytes(*mark_used) : kNoEntry;
  const std::uint64_t dropped = drop_used ? kMarkerBytes : kNoEntry;
  for (std::string_view entry;;) {
    // Lines in the form a copy writes go out as they stand, up to one that changes.
    FullLines run = ScanFullLines(text_.Unread(), sid, dropped);
    out.AddWritten(text_.Unread().substr(0, run.length));
    counts.active += run.active;
    text_.Take(run.length);
    if (!Next(entry)) return counts;
    if (entry != kUsedMarker) ++counts.active;
    if (mark_used && entry == *mark_used) {
      out.Add(kUsedMarker);
      ++counts.matches;
    } else if (!drop_used || entry != kUsedMarker) {
      out.Add(entry);
    }
  }
}

ListScan SidListReader::ScanList(std::string_view sid) {
  ListScan scan;
  if (text_.Offset() == 0 && text_.Unread().empty()) text_.ReadMore();
  scan.refusal = ByteOrderMark(text_.Unread());
  if (scan.refusal != ListRefusal::kNone) return scan;
  const std::uint64_t sid_bytes = EntryBytes(sid);
  for (;;) {
    FullLines run = ScanFullLines(text_.Unread(), sid_bytes, kNoEntry);
    auto full_lines = static_cast<std::int64_t>(run.length / kFullLine);
    scan.lines += full_lines;
    scan.used += full_lines - run.active;
    text_.Take(run.length);
    std::uint64_t offset = text_.Offset();
    std::string_view line;
    if (!TakeShortLine(line)) {
      if (!text_.ReadLine(line_, kLongestLineRead)) return scan;
      if (line_.find('\0') != std::string::npos) {
        scan.refusal = ListRefusal::kUtf16;
        return scan;
      }
      line = line_;
    }
    ++scan.lines;
    if (line == kUsedMarker) {
      ++scan.used;
      continue;
    }
    std::string_view entry = TrimBlanks(line);
    if (!line.empty() && IsBlank(line.front())) ++scan.leading_blanks;
    if (line.size() == kLongestLineRead) {
      ++scan.other_length;  // maybe longer than read: never cut, never a match
    } else if (entry.size() == kEntryLength) {
      if (entry == sid) scan.matches.push_back({offset, line.size()});
    } else if (!entry.empty()) {
      ++scan.other_length;
    }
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

void CopyMarkingUsed(DoorFile& list, const std::vector<SidMatch>& matches, DoorFile& out) {
  std::uint64_t from = 0;
  for (const SidMatch& match : matches) {
    CopyFileRange(list, from, match.offset, out);
    out.Write(kUsedMarker);
    from = match.offset + match.length;
  }
  CopyFileRange(list, from, list.Size(), out);
}

SidListWriter::SidListWriter(DoorFile& file)
    : file_(file), buffer_(std::make_unique<char[]>(kSidListBlockSize)) {}

void SidListWriter::AddLong(std::string_view entry) {
  file_.Write(entry);
  file_.Write("\r\n");
}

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
      // Access denied, as DOS gave for a locked file.
      ThrowFileError(DosError::kAccessDenied, "lock", file_.path(), EWOULDBLOCK);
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

void AppendFlushedLine(const std::string& path, std::string_view line) {
  // A torn last line is left as it is; the new line begins a line of its own.
  std::string text = FileExists(path) && !EndsInLineEnd(path) ? "\r\n" : "";
  text += std::string(line) + "\r\n";
  DoorFile file = DoorFile::Open(path, OpenMode::kAppend);
  file.Write(text);
  file.Sync();
  file.Close();
}

RegisterStamp RegisterUsedSid(SidKind kind, std::string_view sid, std::string_view caller) {
  EnsureUsedRegister(kind);
  RegisterStamp stamp{DateStr(), TimeStr()};
  AppendFlushedLine(SidFilePath(SidFiles(kind).used), " <$> " + std::string(sid) + " - " +
                                                          std::string(caller) + " on " +
                                                          stamp.date + " at " + stamp.time);
  return stamp;
}

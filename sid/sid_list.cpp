#include "sid/sid_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <cerrno>
#include <chrono>

#include "sid/activity_log.h"
#include "sid/door_settings.h"
#include "sid/sid_kind.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/file_lock.h"
#include "toolkit/os/replacement_file.h"

namespace {

constexpr char kCtrlZ = 26;
constexpr std::chrono::seconds kLockWait{60};
constexpr int kLockRetryMilliseconds = 100;
constexpr int kLockTimeOutError = 5;  // access denied, as DOS gave for a locked file

constexpr std::string_view kRegisterHeader =
    " <:> --------------------------------------------------- <:>\r\n"
    " <:>  SID NO - Caller Name      /   Date   /   Time      <:>\r\n"
    " <:> =================================================== <:>\r\n";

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
  return DoorFilePath(Settings().DoorDir, name);
}

SidListReader::SidListReader(DoorFile& file)
    : file_(file), buffer_(std::make_unique<char[]>(kSidListBlockSize)) {}

bool SidListReader::Fill() {
  if (ended_) return false;
  std::size_t kept = size_ - std::min(position_, size_);
  std::memmove(buffer_.get(), buffer_.get() + size_ - kept, kept);
  std::size_t got = file_.Read(buffer_.get() + kept, kSidListBlockSize - kept);
  offset_ += got;
  size_ = kept + got;
  position_ = 0;
  if (got == 0) ended_ = true;
  return got > 0;
}

bool SidListReader::NextSlowly(std::string_view& entry) {
  carry_.clear();
  bool any = false;  // a line has begun
  for (;;) {
    if (position_ >= size_ && !Fill()) break;
    char c = buffer_[position_];
    if (pending_cr_) {
      pending_cr_ = false;
      if (c == '\n') ++position_;
      continue;
    }
    if (c == kCtrlZ && AtEndOfFileMark()) {
      ended_ = true;
      size_ = position_ = 0;
      break;
    }
    ++position_;
    if (c == '\r' || c == '\n') {
      if (c == '\r') {
        // The LF of a CR LF is taken now when it is at hand, else at the next call.
        if (position_ < size_)
          position_ += buffer_[position_] == '\n';
        else
          pending_cr_ = true;
      }
      any = true;
      break;
    }
    any = true;
    if (carry_.size() < kEntryLength) carry_ += c;
  }
  entry = carry_;
  return any;
}

namespace {

bool OnlyEndOfFileBytes(const char* bytes, std::size_t size) {
  return std::all_of(bytes, bytes + size,
                     [](char c) { return c == kCtrlZ || c == '\r' || c == '\n' || c == '\0'; });
}

}  // namespace

bool SidListReader::AtEndOfFileMark() const {
  if (!OnlyEndOfFileBytes(buffer_.get() + position_, size_ - position_)) return false;
  // The rest of the file is looked at without being taken from the reader: the bytes stay
  // the list's when one of them is not an end-of-file byte.
  char block[4096];
  for (std::uint64_t offset = offset_, size = file_.Size(); offset < size;) {
    std::size_t length =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block, size - offset));
    file_.ReadAt(block, length, offset);
    if (!OnlyEndOfFileBytes(block, length)) return false;
    offset += length;
  }
  return true;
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
    // Runs of lines of at most seven characters ending in CR LF are copied as they stand.
    const char* data = buffer_.get();
    std::size_t position = position_;
    std::size_t run = position;
    std::int64_t active = 0;
    if (quick && !pending_cr_ && size_ >= kLookAhead) {
      const std::size_t last = size_ - kLookAhead;
      // A line of seven characters and CR LF that ends at position.
      auto take_full_line = [&](std::uint64_t entry) {
        if (entry == sid_bytes) {
          out.AddWritten(std::string_view(data + run, position - kFullLine - run));
          out.Add(kUsedMarker);
          ++counts.matches;
          ++active;
          run = position;
        } else if (entry == dropped_bytes) {
          out.AddWritten(std::string_view(data + run, position - kFullLine - run));
          run = position;
        } else if (entry != marker_bytes) {
          ++active;
        }
      };
      while (position <= last) {
        // Four lines of seven characters at once: their bytes load side by side instead of
        // each waiting for the length of the one before.
        if (position + 3 * kFullLine <= last) {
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
        }
        const char* line = data + position;
        std::size_t length = ShortLineLength(line);
        if (length > kEntryLength || line[length] != '\r' || line[length + 1] != '\n') break;
        std::uint64_t entry = LoadEight(line) & kSevenBytes;
        position += length + 2;
        if (length < kEntryLength)
          ++active;
        else
          take_full_line(entry);
      }
    }
    position_ = position;
    counts.active += active;
    out.AddWritten(std::string_view(data + run, position - run));
    // Any other line, and the lines near the end of the block, one by one.
    std::string_view entry;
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
    if (size_ - position_ < kFullLine) {
      if (Fill()) continue;
      // Anything left is a last line without its CR LF.
      scan.door_form = position_ == size_;
      return scan;
    }
    const char* line = buffer_.get() + position_;
    // Four lines at once while none of them is the SID: their tests do not wait on each
    // other.
    if (size_ - position_ >= 4 * kFullLine) {
      std::uint64_t e0, e1, e2, e3;
      bool full = (int{IsFullLine(line, e0)} & int{IsFullLine(line + kFullLine, e1)} &
                   int{IsFullLine(line + 2 * kFullLine, e2)} &
                   int{IsFullLine(line + 3 * kFullLine, e3)}) != 0;
      if (full &&
          ((e0 == sid_bytes) | (e1 == sid_bytes) | (e2 == sid_bytes) | (e3 == sid_bytes)) == 0) {
        scan.active += (e0 != marker_bytes) + (e1 != marker_bytes) + (e2 != marker_bytes) +
                       (e3 != marker_bytes);
        position_ += 4 * kFullLine;
        continue;
      }
    }
    std::uint64_t entry;
    if (!IsFullLine(line, entry)) return scan;
    if (entry == sid_bytes) {
      if (scan.matches == 1) return scan;
      scan.matches = 1;
      scan.match_offset = offset_ - size_ + position_;
    }
    scan.active += entry != marker_bytes;
    position_ += kFullLine;
  }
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

SidListLock::SidListLock(SidKind kind) : file_(OpenLockFile(SidFilePath(SidFiles(kind).lock))) {
  // Another node holds the lock only while it rewrites the list. One that holds it this
  // long has hung, and the caller here would be left on a dead line.
  auto deadline = std::chrono::steady_clock::now() + kLockWait;
  while (!TryLockExclusive(file_)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      DoorLog().Write(" <E> ", SidFiles(kind).lock + " is held by another node: gave up after " +
                                   std::to_string(kLockWait.count()) + " seconds");
      DoorLog().Flush();
      RunError(kLockTimeOutError);
    }
    WatchedPause(kLockRetryMilliseconds);
  }
}

SidListLock::~SidListLock() = default;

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

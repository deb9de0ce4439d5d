#include "sid/sid_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "sid/sid_kind.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/file_lock.h"

namespace {

constexpr char kCtrlZ = 26;

constexpr std::string_view kRegisterHeader =
    " <:> --------------------------------------------------- <:>\r\n"
    " <:>  SID NO - Caller Name      /   Date   /   Time      <:>\r\n"
    " <:> =================================================== <:>\r\n";

DoorFile OpenLockFile(const std::string& path) {
  // Read access is enough for flock; a lock file another node's user created may be
  // read-only to this one.
  if (std::optional<DoorFile> file = DoorFile::TryOpen(path, OpenMode::kAppend))
    return std::move(*file);
  return DoorFile::Open(path, OpenMode::kRead);
}

}  // namespace

const SidFileNames& SidFiles(SidKind kind) {
  return SidKindOf(kind).files;
}

std::string SidFilePath(std::string_view name) {
  return DoorFilePath(Door.DoorDir, name);
}

SidListReader::SidListReader(DoorFile& file)
    : file_(file), buffer_(std::make_unique<char[]>(kSidListBlockSize)) {}

bool SidListReader::Fill() {
  if (ended_) return false;
  size_ = file_.Read(buffer_.get(), kSidListBlockSize);
  position_ = 0;
  if (size_ == 0) ended_ = true;
  return size_ > 0;
}

bool SidListReader::Next(std::string& entry) {
  std::string_view view;
  if (!Next(view)) return false;
  entry.assign(view);
  return true;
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
    if (c == kCtrlZ) {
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

SidListCounts SidListReader::CopyMarkingUsed(SidListWriter& out, std::string_view sid) {
  SidListCounts counts;
  // Entries of seven characters compare as the low seven bytes of eight.
  constexpr std::uint64_t kSevenBytes = 0x00FFFFFFFFFFFFFFull;
  char padded_sid[8] = {}, padded_marker[8] = {};
  bool sid_can_match = sid.size() == kEntryLength;
  std::memcpy(padded_sid, sid.data(), std::min(sid.size(), kEntryLength));
  std::memcpy(padded_marker, kUsedMarker.data(), kEntryLength);
  const std::uint64_t sid_bytes = LoadEight(padded_sid);
  const std::uint64_t marker_bytes = LoadEight(padded_marker);
  for (;;) {
    // Runs of lines of at most seven characters ending in CR LF are copied as they stand.
    std::size_t run = position_;
    while (!pending_cr_ && position_ + kLookAhead <= size_) {
      const char* line = buffer_.get() + position_;
      std::size_t length = ShortLineLength(line);
      if (length > kEntryLength || line[length] != '\r' || line[length + 1] != '\n') break;
      if (length == kEntryLength) {
        std::uint64_t entry = LoadEight(line) & kSevenBytes;
        if (entry == marker_bytes) {
          position_ += kEntryLength + 2;
          continue;
        }
        if (sid_can_match && entry == sid_bytes) {
          out.AddWritten(std::string_view(buffer_.get() + run, position_ - run));
          out.Add(kUsedMarker);
          ++counts.matches;
          ++counts.active;
          position_ += kEntryLength + 2;
          run = position_;
          continue;
        }
      }
      ++counts.active;
      position_ += length + 2;
    }
    out.AddWritten(std::string_view(buffer_.get() + run, position_ - run));
    // Any other line, and the lines near the end of the block, one by one.
    std::string_view entry;
    if (!Next(entry)) return counts;
    bool is_marker = entry == kUsedMarker;
    if (!is_marker) ++counts.active;
    if (sid_can_match && entry == sid) {
      out.Add(kUsedMarker);
      ++counts.matches;
    } else {
      out.Add(entry);
    }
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
  LockExclusive(file_);
}

SidListLock::~SidListLock() = default;

void EnsureUsedRegister(SidKind kind) {
  std::string path = SidFilePath(SidFiles(kind).used);
  if (FileExists(path)) return;
  // Written whole and renamed into place, so a register never lacks part of its header.
  ReplaceFile(path,
              std::string(SidKindOf(kind).register_title) + "\r\n" + std::string(kRegisterHeader));
}

void RegisterUsedSid(SidKind kind, std::string_view sid, std::string_view caller) {
  EnsureUsedRegister(kind);
  std::string line = " <$> " + std::string(sid) + " - " + std::string(caller) + " on " + DateStr() +
                     " at " + TimeStr() + "\r\n";
  DoorFile file = DoorFile::Open(SidFilePath(SidFiles(kind).used), OpenMode::kAppend);
  file.Write(line);
  file.Sync();
  file.Close();
}

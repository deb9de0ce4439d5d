/*
 * Finds files whatever the letter case of their names, and reads, writes, renames and copies them
 * with failures thrown as file errors. A DoorFile owns one descriptor: TryOpen makes it, moves
 * hand it on, and Close or the destructor gives it back. TryOpen and TryAppendFile report failure
 * through their result and errno instead, for callers that can go on without the file.
 */
#include "toolkit/os/dos_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "toolkit/os/directory_search.h"
#include "toolkit/os/file_error.h"
#include "toolkit/os/sys_calls.h"

namespace {

// A write that put nothing or only a part: the disk took no more.
int ShortWriteCause(ssize_t put) {
  // Only a negative result sets errno; after a short write it would hold some older failure.
  return put < 0 ? errno : ENOSPC;
}

// Folds ASCII letters alone, whatever the locale; bytes from 128 up must match exactly.
char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

}  // namespace

// The slash stays with the directory, so joining both parts gives the path back: "data/users.dat"
// becomes "data/" and "users.dat". Without a slash the directory is empty.
std::pair<std::string, std::string> SplitPath(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {std::string(), std::string(path)};
  return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

// The parts are simply joined, so dir must be empty or end in a slash. An exact match wins over
// one in another letter case. When nothing matches, the name as given comes back, so a file can be
// created under it. Only name is matched loosely; dir must be spelled as on disk.
std::string DoorFilePath(std::string_view dir, std::string_view name) {
  std::string exact = std::string(dir) + std::string(name);
  struct stat info {};
  if (sys::Stat(exact.c_str(), &info) == 0) return exact;
  std::string found = FindEntry(
      std::string(dir), [name](std::string_view entry) { return SameIgnoringCase(entry, name); });
  return found.empty() ? exact : std::string(dir) + found;
}

bool FileExists(std::string_view path) {
  auto [dir, name] = SplitPath(path);
  std::string resolved = DoorFilePath(dir, name);
  struct stat info {};
  return sys::Stat(resolved.c_str(), &info) == 0;
}

DoorFile::DoorFile(DoorFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

DoorFile& DoorFile::operator=(DoorFile&& other) noexcept {
  // Moving a file onto itself would otherwise close the descriptor it is about to keep.
  if (this != &other) {
    if (fd_ >= 0) sys::Close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

DoorFile::~DoorFile() {
  if (fd_ >= 0) sys::Close(fd_);
}

std::optional<DoorFile> DoorFile::TryOpen(const std::string& path, OpenMode mode) {
  int flags = 0;
  switch (mode) {
    case OpenMode::kRead:
      flags = O_RDONLY;
      break;
    case OpenMode::kReadWrite:
      flags = O_RDWR;
      break;
    case OpenMode::kCreate:
      flags = O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case OpenMode::kCreateNew:
      // O_EXCL makes the open fail when the name is already taken, so an existing file is not
      // overwritten.
      flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
    case OpenMode::kAppend:
      flags = O_WRONLY | O_CREAT | O_APPEND;
      break;
  }
  // A file the door writes is never reached through a symbolic link: in a directory other
  // accounts may write, one planted there would turn the write on another file.
  if (mode != OpenMode::kRead) flags |= O_NOFOLLOW;
  // Nothing the door opens may hang it: a FIFO opens at once and is then refused below
  // (on a regular file the flag changes nothing).
  int fd = sys::Open(path.c_str(), flags | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  // Only regular files: a directory opens for reading on Linux (DOS refused it), and a
  // FIFO or a device would block a read, or stream without end.
  struct stat info {};
  if (sys::Fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
    sys::Close(fd);
    // Set after the close, which could change errno; Open builds its error from this value.
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return std::nullopt;
  }
  return DoorFile(fd, path);
}

DoorFile DoorFile::Open(const std::string& path, OpenMode mode, CodeLocation where) {
  std::optional<DoorFile> file = TryOpen(path, mode);
  if (!file) ThrowFileError("open", path, errno, where);
  return std::move(*file);
}

// A single read: it may return less than size, and 0 at the end of the file. Use ReadAt where the
// full size is required.
std::size_t DoorFile::Read(void* buffer, std::size_t size, CodeLocation where) {
  ssize_t got = sys::Read(fd_, buffer, size);
  if (got < 0) ThrowFileError(DosError::kReadError, "read", path_, errno, where);
  return static_cast<std::size_t>(got);
}

void DoorFile::ReadAt(void* buffer, std::size_t size, std::uint64_t offset, CodeLocation where) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = sys::PRead(fd_, out + done, size - done, static_cast<off_t>(offset + done));
    // The end of the file before size bytes is an error too, with cause 0 because errno was not
    // set. Asking for 100 bytes at offset 950 of a 1000-byte file reads 50, then gets 0 and
    // throws.
    if (got <= 0) ThrowFileError(DosError::kReadError, "read", path_, got < 0 ? errno : 0, where);
    done += static_cast<std::size_t>(got);
  }
}

void DoorFile::Write(std::string_view data, CodeLocation where) {
  std::size_t done = 0;
  // The system may take only part of the data, so the rest is offered again until all is written
  // or nothing more is taken.
  while (done < data.size()) {
    ssize_t put = sys::Write(fd_, data.data() + done, data.size() - done);
    if (put <= 0)
      ThrowFileError(DosError::kWriteError, "write", path_, ShortWriteCause(put), where);
    done += static_cast<std::size_t>(put);
  }
}

void DoorFile::WriteAt(std::string_view data, std::uint64_t offset, CodeLocation where) {
  ssize_t put = sys::PWrite(fd_, data.data(), data.size(), static_cast<off_t>(offset));
  // Unlike Write, this makes one attempt: a partial write throws, and the part that was taken
  // stays in the file.
  if (put != static_cast<ssize_t>(data.size()))
    ThrowFileError(DosError::kWriteError, "write", path_, ShortWriteCause(put), where);
}

std::uint64_t DoorFile::Size(CodeLocation where) const {
  struct stat info {};
  if (sys::Fstat(fd_, &info) != 0)
    ThrowFileError(DosError::kReadError, "stat", path_, errno, where);
  return static_cast<std::uint64_t>(info.st_size);
}

// Device and inode change when another file takes the name, size and time when this one is written
// in place. The time is in nanoseconds: 5 s and 20 ns give 5000000020.
FileVersion DoorFile::Version(CodeLocation where) const {
  struct stat info {};
  if (sys::Fstat(fd_, &info) != 0)
    ThrowFileError(DosError::kReadError, "stat", path_, errno, where);
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

void DoorFile::Sync(CodeLocation where) {
  if (sys::Fsync(fd_) != 0) ThrowFileError(DosError::kWriteError, "fsync", path_, errno, where);
}

void DoorFile::SyncData(CodeLocation where) {
  if (sys::Fdatasync(fd_) != 0)
    ThrowFileError(DosError::kWriteError, "fdatasync", path_, errno, where);
}

void DoorFile::Close(CodeLocation where) {
  if (fd_ < 0) return;
  // The descriptor is given up before the close, so the destructor does not close it again if this
  // throws. The destructor ignores a failed close; call Close where that failure matters.
  int fd = std::exchange(fd_, -1);
  if (sys::Close(fd) != 0) ThrowFileError(DosError::kWriteError, "close", path_, errno, where);
}

void RenameFile(const std::string& from, const std::string& to, CodeLocation where) {
  if (sys::Rename(from.c_str(), to.c_str()) != 0) ThrowFileError("rename", to, errno, where);
  // The new name lives in the directory, so that is synced as well for the rename to survive a
  // crash.
  SyncDirectory(SplitPath(to).first);
}

void DeleteFile(const std::string& path, CodeLocation where) {
  if (sys::Unlink(path.c_str()) != 0) ThrowFileError("delete", path, errno, where);
}

void SyncDirectory(const std::string& dir) {
  int fd = sys::Open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  // Syncing a directory is a best effort: failures are not reported to the caller.
  if (fd < 0) return;
  sys::Fsync(fd);  // some file systems refuse a directory fsync; the rename stands anyway
  sys::Close(fd);
}

bool TryAppendFile(const std::string& path, std::string_view contents) {
  std::optional<DoorFile> file = DoorFile::TryOpen(path, OpenMode::kAppend);
  if (!file) return false;
  // The size before the write is the point to cut back to. If 40 of 100 bytes reach a 1000-byte
  // file, it is cut to 1000 again, so no half entry stays.
  struct stat info {};
  if (sys::Fstat(file->fd(), &info) != 0) return false;
  ssize_t put = sys::Write(file->fd(), contents.data(), contents.size());
  if (put == static_cast<ssize_t>(contents.size())) return true;
  // Kept aside because the truncation may change errno.
  int cause = put < 0 ? errno : ENOSPC;
  if (put > 0) sys::Ftruncate(file->fd(), info.st_size);
  errno = cause;
  return false;
}

void CopyFileRange(DoorFile& from, std::uint64_t begin, std::uint64_t end, DoorFile& to,
                   CodeLocation where) {
  constexpr std::uint64_t kBlock = 1 << 16;
  std::string block;
  // Copies at most 64 KiB at a time, so memory use stays small: 150000 bytes go as 65536, 65536
  // and 18928. An empty range copies nothing, and one reaching past the end of the source throws
  // in ReadAt. The data lands at the current write position of the target.
  for (; begin < end; begin += block.size()) {
    block.resize(static_cast<std::size_t>(std::min(end - begin, kBlock)));
    from.ReadAt(block.data(), block.size(), begin, where);
    to.Write(block, where);
  }
}

#pragma once
// DOS-style file services over the sys:: seam. A failure the door does not handle throws
// FileError (file_error.h), which ends the run as a runtime error with its DOS-style number
// (dos_error.h) and names the file, the operation and the system's reason.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/os/code_location.h"
#include "toolkit/os/dos_error.h"

/// Path of file name inside dir as DOS would find it: the exact name first, then a
/// case-insensitive match, else dir + name as given (the name a new file gets).
std::string DoorFilePath(std::string_view dir, std::string_view name);
/// Any directory entry of that path (file or directory), found case-insensitively.
bool FileExists(std::string_view path);
/// Splits a path into directory (with its trailing "/", or empty) and name.
std::pair<std::string, std::string> SplitPath(std::string_view path);

enum class OpenMode {
  kRead,       // existing file, read only
  kReadWrite,  // existing file, never created or truncated
  kCreate,     // created or truncated, write only
  kCreateNew,  // created, write only; never an existing name, never through a symbolic link
  kAppend,     // created when missing, writes go to the end
};

/// Which file a name led to and when it last changed: two versions of one file are equal
/// when nothing was written to it in between (as finely as the file system keeps time).
struct FileVersion {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  /// The same file at the same size, written or not.
  bool SameFileAndSize(const FileVersion& other) const {
    return device == other.device && inode == other.inode && size == other.size;
  }
  bool operator==(const FileVersion&) const = default;
};

/// An open file. Failures throw FileError; the Try forms return nothing instead, with errno
/// kept. Destruction closes silently; Close() reports.
class DoorFile {
 public:
  DoorFile() = default;
  DoorFile(DoorFile&& other) noexcept;
  DoorFile& operator=(DoorFile&& other) noexcept;
  DoorFile(const DoorFile&) = delete;
  DoorFile& operator=(const DoorFile&) = delete;
  ~DoorFile();

  static DoorFile Open(const std::string& path, OpenMode mode,
                       CodeLocation where = CodeLocation::Here());
  static std::optional<DoorFile> TryOpen(const std::string& path, OpenMode mode);

  /// Up to size bytes; 0 at the end of the file.
  std::size_t Read(void* buffer, std::size_t size, CodeLocation where = CodeLocation::Here());
  /// Exactly size bytes at offset, or FileError 100.
  void ReadAt(void* buffer, std::size_t size, std::uint64_t offset,
              CodeLocation where = CodeLocation::Here());
  /// All of data, or FileError 101.
  void Write(std::string_view data, CodeLocation where = CodeLocation::Here());
  /// All of data at offset (one write), or FileError 101.
  void WriteAt(std::string_view data, std::uint64_t offset,
               CodeLocation where = CodeLocation::Here());
  std::uint64_t Size(CodeLocation where = CodeLocation::Here()) const;
  FileVersion Version(CodeLocation where = CodeLocation::Here()) const;
  /// Flushed to the disk (fsync), or FileError 101.
  void Sync(CodeLocation where = CodeLocation::Here());
  /// The data flushed to the disk (fdatasync), or FileError 101.
  void SyncData(CodeLocation where = CodeLocation::Here());
  /// Closes; a failure is FileError 101 (the data may not have reached the disk).
  void Close(CodeLocation where = CodeLocation::Here());

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

 private:
  DoorFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::string path_;
};

/// Renames from over to in one step, then flushes the directory. FileError on failure.
void RenameFile(const std::string& from, const std::string& to,
                CodeLocation where = CodeLocation::Here());
/// Gives the file existing a second name (a hard link), flushing the directory; on a file
/// system without hard links, a copy flushed to disk takes the name. FileError on
/// failure (new_name must not exist).
void LinkFile(const std::string& existing, const std::string& new_name,
              CodeLocation where = CodeLocation::Here());
/// Deletes path; FileError on failure.
void DeleteFile(const std::string& path, CodeLocation where = CodeLocation::Here());
/// Flushes a directory's entries (after a rename or create) to the disk.
void SyncDirectory(const std::string& dir);
/// Appends contents to path in one write, creating the file when missing; false, with errno
/// kept, when it cannot be opened or written whole (a part written is taken back).
bool TryAppendFile(const std::string& path, std::string_view contents);
/// Writes the bytes [begin, end) of from to to, in large blocks; FileError on failure.
void CopyFileRange(DoorFile& from, std::uint64_t begin, std::uint64_t end, DoorFile& to,
                   CodeLocation where = CodeLocation::Here());

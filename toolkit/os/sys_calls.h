#pragma once
// The one seam through which every file-system call of the door passes. The test build
// (VARORA_FAULT_INJECTION) can make the Nth call fail with a chosen errno, or kill the
// process just before it, as named by the environment variable VARORA_FAULT:
//   VARORA_FAULT=N:kill       SIGKILL before call N
//   VARORA_FAULT=N:bad_alloc  call N throws std::bad_alloc, as an allocation that fails
//   VARORA_FAULT=N:ENOSPC     call N fails with ENOSPC (also EIO, EACCES, ENOENT, EROFS,
//                             EDQUOT)
//   VARORA_FAULT=N:power      the power fails before call N (also power-renamed,
//                             power-torn; see power_loss.h)
//   VARORA_FAULT_TRACE=path   append "N name path" for every call, to count them (a call
//                             on a descriptor names the path it was opened with)
// Calls are numbered from 1 from the start of the run. Calls retry EINTR themselves
// (except close).

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace sys {

/// A file it creates gets mode (0666: read and write for all) less the umask, as the
/// sysop's other programs' files do.
int Open(const char* path, int flags, mode_t mode = 0666);
ssize_t Read(int fd, void* buffer, std::size_t size);
ssize_t Write(int fd, const void* buffer, std::size_t size);
ssize_t PRead(int fd, void* buffer, std::size_t size, off_t offset);
ssize_t PWrite(int fd, const void* buffer, std::size_t size, off_t offset);
int Close(int fd);
int Fsync(int fd);
/// fdatasync(2): the data and the size, not the times.
int Fdatasync(int fd);
int Ftruncate(int fd, off_t length);
int Fstat(int fd, struct stat* info);
int Stat(const char* path, struct stat* info);
int Rename(const char* from, const char* to);
int Unlink(const char* path);
/// link(2): a second name for a file.
int Link(const char* existing, const char* new_name);
/// flock(2), retrying EINTR.
int Flock(int fd, int operation);
/// fcntl(2) with a struct flock (F_OFD_SETLK, F_OFD_SETLKW, F_OFD_GETLK).
int LockRecord(int fd, int command, struct flock* lock);
int Fchmod(int fd, mode_t mode);
/// fchown(2); -1 leaves the owner or the group as it is.
int Fchown(int fd, uid_t owner, gid_t group);
int Access(const char* path, int mode);
/// The names in a directory (opendir(3), readdir(3), closedir(3)) as one call: 0 with
/// every name but "." and "..", or -1 with errno and the names read so far.
int ListDirectory(const char* path, std::vector<std::string>& names);
/// getcwd(3) into a string that grows as needed; -1 with errno on failure.
int GetCwd(std::string& path);

}  // namespace sys

/*
 * Passes each wrapper's arguments on to the system call of the same purpose. Most wrappers first
 * ask Step, which in the fault-injection build counts the call, may trace it and may make it fail,
 * and otherwise just returns true. The power-loss hooks sit around the calls that change a file,
 * so their order relative to the system call matters. Calls that a signal can interrupt go through
 * RetryInterrupted. Results and errno reach the caller as the system left them.
 */
#include "toolkit/os/sys_calls.h"

#include <dirent.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#ifdef VARORA_FAULT_INJECTION
#include "toolkit/os/power_loss.h"
// What the power-loss model is told of each call that changes a file.
#define POWER_LOSS(call) power_loss::call
#else
// The argument vanishes here, so nothing the ordinary build needs may be done inside a POWER_LOSS
// call.
#define POWER_LOSS(call) ((void)0)
#endif

namespace {

#ifdef VARORA_FAULT_INJECTION
struct FaultPlan {
  long at = 0;  // 0: no fault
  bool kill = false;
  bool power_fails = false;
  bool out_of_memory = false;
  int error = 0;
  const char* trace = nullptr;
  long count = 0;
};

// Built from the environment on the first call and kept for the run; changing the variables later
// has no effect. A fault name that is not recognised sets at back to 0, which means no fault.
FaultPlan& Plan() {
  static FaultPlan plan = [] {
    FaultPlan p;
    p.trace = std::getenv("VARORA_FAULT_TRACE");
    if (const char* plan_text = std::getenv("VARORA_FAULT")) {
      char* rest = nullptr;
      p.at = std::strtol(plan_text, &rest, 10);
      std::string what = (rest && *rest == ':') ? rest + 1 : "";
      if (what == "kill")
        p.kill = true;
      else if (what == "bad_alloc")
        p.out_of_memory = true;
      else if (what == "ENOSPC")
        p.error = ENOSPC;
      else if (what == "EIO")
        p.error = EIO;
      else if (what == "EACCES")
        p.error = EACCES;
      else if (what == "ENOENT")
        p.error = ENOENT;
      else if (what == "EROFS")
        p.error = EROFS;
      else if (what == "EDQUOT")
        p.error = EDQUOT;
      else if (power_loss::Cut cut = power_loss::CutNamed(what); cut != power_loss::Cut::kNone)
        p.power_fails = true;
      else
        p.at = 0;
      // Armed while the plan is built, inside the first Step, and so ahead of the hooks that
      // follow a Step.
      if (p.power_fails) power_loss::Arm(power_loss::CutNamed(what));
    }
    return p;
  }();
  return plan;
}

// Returns false when the call is to fail (errno set). A call on a descriptor is traced with
// the path it was opened with.
bool Step(const char* name, const char* path, int fd = -1) {
  // The count goes up before the comparison, so calls are numbered from 1. With VARORA_FAULT=3:EIO
  // calls 1 and 2 pass, call 3 returns false with errno EIO, and call 4 passes again.
  FaultPlan& plan = Plan();
  ++plan.count;
  if (!path && fd >= 0) path = power_loss::PathOf(fd);
  // Traced before the fault strikes, so the failing call is listed too. Opening and closing the
  // file for each line gets the line out before a SIGKILL, and plain stdio keeps the trace itself
  // out of the count.
  if (plan.trace) {
    if (FILE* out = std::fopen(plan.trace, "a")) {
      std::fprintf(out, "%ld %s %s\n", plan.count, name, path ? path : "-");
      std::fclose(out);
    }
  }
  if (plan.at == 0 || plan.count != plan.at) return true;
  if (plan.kill) ::kill(::getpid(), SIGKILL);
  if (plan.out_of_memory) throw std::bad_alloc();
  if (plan.power_fails) power_loss::PowerFails();
  errno = plan.error;
  return false;
}
#else
bool Step(const char*, const char*, int = -1) {
  return true;
}
#endif

// Callers take their Step outside this loop, so a call repeated after a signal still counts once
// and the numbering stays the same from run to run.
template <typename Call>
auto RetryInterrupted(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

}  // namespace

namespace sys {

int Open(const char* path, int flags, mode_t mode) {
  if (!Step("open", path)) return -1;
  POWER_LOSS(BeforeOpen(path, flags));
  // O_CLOEXEC is added to whatever flags the caller gives, so no descriptor opened here leaks into
  // a program the process executes.
  int fd = RetryInterrupted([&] { return ::open(path, flags | O_CLOEXEC, mode); });
  if (fd >= 0) POWER_LOSS(Opened(fd, path));
  return fd;
}

ssize_t Read(int fd, void* buffer, std::size_t size) {
  if (!Step("read", nullptr, fd)) return -1;
  return RetryInterrupted([&] { return ::read(fd, buffer, size); });
}

ssize_t Write(int fd, const void* buffer, std::size_t size) {
  if (!Step("write", nullptr, fd)) return -1;
  POWER_LOSS(BeforeWrite(fd, buffer, size, -1));
  // Only an interrupted call is repeated; a short count goes back to the caller, who has to write
  // the rest.
  return RetryInterrupted([&] { return ::write(fd, buffer, size); });
}

ssize_t PRead(int fd, void* buffer, std::size_t size, off_t offset) {
  if (!Step("pread", nullptr, fd)) return -1;
  return RetryInterrupted([&] { return ::pread(fd, buffer, size, offset); });
}

ssize_t PWrite(int fd, const void* buffer, std::size_t size, off_t offset) {
  if (!Step("pwrite", nullptr, fd)) return -1;
  POWER_LOSS(BeforeWrite(fd, buffer, size, offset));
  return RetryInterrupted([&] { return ::pwrite(fd, buffer, size, offset); });
}

// An injected failure still closes the descriptor, so a test of the error path does not leak it.
// There is no retry on EINTR: Linux has released the number by then, and a second close could hit
// a file opened since.
int Close(int fd) {
  bool fails = !Step("close", nullptr, fd);
  POWER_LOSS(Closed(fd));
  if (fails) {
    // The real close may overwrite errno, which must still hold the injected error.
    int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return ::close(fd);
}

int Fsync(int fd) {
  if (!Step("fsync", nullptr, fd)) return -1;
  int result = RetryInterrupted([&] { return ::fsync(fd); });
  // Told only after success: a failed flush gives no promise about what is on the disk.
  if (result == 0) POWER_LOSS(Flushed(fd));
  return result;
}

int Fdatasync(int fd) {
  if (!Step("fdatasync", nullptr, fd)) return -1;
  int result = RetryInterrupted([&] { return ::fdatasync(fd); });
  if (result == 0) POWER_LOSS(Flushed(fd));
  return result;
}

int Ftruncate(int fd, off_t length) {
  if (!Step("ftruncate", nullptr, fd)) return -1;
  POWER_LOSS(BeforeTruncate(fd, length));
  return RetryInterrupted([&] { return ::ftruncate(fd, length); });
}

// Takes no Step, as with Stat, Flock and LockRecord, so it does not use up a call number.
int Fstat(int fd, struct stat* info) {
  return ::fstat(fd, info);
}

int Stat(const char* path, struct stat* info) {
  return ::stat(path, info);
}

int Rename(const char* from, const char* to) {
  if (!Step("rename", from)) return -1;
  POWER_LOSS(BeforeRename(from, to));
  int result = ::rename(from, to);
  // Told of a failed rename as well, to match the BeforeRename already reported.
  POWER_LOSS(AfterRename(result == 0));
  return result;
}

int Unlink(const char* path) {
  if (!Step("unlink", path)) return -1;
  return ::unlink(path);
}

int Link(const char* existing, const char* new_name) {
  if (!Step("link", existing)) return -1;
  return ::link(existing, new_name);
}

int Flock(int fd, int operation) {
  return RetryInterrupted([&] { return ::flock(fd, operation); });
}

int LockRecord(int fd, int command, struct flock* lock) {
  return RetryInterrupted([&] { return ::fcntl(fd, command, lock); });
}

int Fchmod(int fd, mode_t mode) {
  if (!Step("fchmod", nullptr, fd)) return -1;
  return RetryInterrupted([&] { return ::fchmod(fd, mode); });
}

int Fchown(int fd, uid_t owner, gid_t group) {
  if (!Step("fchown", nullptr, fd)) return -1;
  return RetryInterrupted([&] { return ::fchown(fd, owner, group); });
}

int Access(const char* path, int mode) {
  if (!Step("access", path)) return -1;
  return ::access(path, mode);
}

// The whole listing is one numbered call. Names are appended, so whatever the vector held before
// stays in front of them.
int ListDirectory(const char* path, std::vector<std::string>& names) {
  if (!Step("opendir", path)) return -1;
  DIR* dir = ::opendir(path);
  if (!dir) return -1;
  int result = 0;
  for (;;) {
    // A null from readdir means either the end or an error, and only errno tells them apart, so it
    // is cleared before each read.
    errno = 0;
    dirent* entry = ::readdir(dir);
    if (!entry) {
      if (errno != 0) result = -1;
      break;
    }
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  // closedir may change errno, so the reason readdir gave is put back after it.
  int saved = errno;
  ::closedir(dir);
  errno = saved;
  return result;
}

int GetCwd(std::string& path) {
  if (!Step("getcwd", nullptr)) return -1;
  std::string buffer(256, '\0');
  // The buffer doubles from 256 to 512, 1024 and so on while ERANGE says it is too small. Any
  // other error returns with path untouched.
  while (!::getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return -1;
    buffer.resize(buffer.size() * 2);
  }
  // Copying from c_str() stops at the first NUL and so drops the unused padding.
  path = buffer.c_str();
  return 0;
}

}  // namespace sys

#include "toolkit/os/file_lock.h"

#include <sys/file.h>

#include <cerrno>

#include "toolkit/os/sys_calls.h"
#include "toolkit/run/run_end.h"

void LockExclusive(DoorFile& file, CodeLocation where) {
  if (sys::Flock(file.fd(), LOCK_EX) != 0) RunError(DosErrorNumber(errno), where);
}

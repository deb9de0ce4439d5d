/*
 * Tries the lock once without waiting: LOCK_NB makes a held lock fail with EWOULDBLOCK, reported
 * as false.
 */
#include "toolkit/os/file_lock.h"

#include <sys/file.h>

#include <cerrno>

#include "toolkit/os/file_error.h"
#include "toolkit/os/sys_calls.h"

bool TryLockExclusive(DoorFile& file, CodeLocation where) {
  if (sys::Flock(file.fd(), LOCK_EX | LOCK_NB) == 0) return true;
  if (errno == EWOULDBLOCK) return false;
  ThrowFileError("lock", file.path(), errno, where);
}

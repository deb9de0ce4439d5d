/*
 * Takes a blocking flock, turning a failure's errno into a DOS error reported at where.
 */
#include "toolkit/file_lock.h"

#include <sys/file.h>

#include <cerrno>

#include "toolkit/run_end.h"
#include "toolkit/sys_calls.h"

void LockExclusive(DoorFile& file, CodeLocation where) {
  if (sys::Flock(file.fd(), LOCK_EX) != 0) RunError(DosErrorNumber(errno), where);
}

/*
 * Turns a failed command's runtime error and errno into the exit status for the shell.
 */
#include "toolkit/run/shell_status.h"

#include <cerrno>

// The errno test comes first, so EWOULDBLOCK gives 75 whatever the DosError is.
ShellStatus ShellStatusFor(DosError error, int errno_value) {
  // A lock held by another node for longer than the door waits.
  if (errno_value == EWOULDBLOCK) return ShellStatus::kTryAgain;
  // There is no default label, so a compiler can warn about an enumerator not handled here;
  // unmatched values end as kSoftware.
  switch (error) {
    case DosError::kFileNotFound:
    case DosError::kPathNotFound:
      return ShellStatus::kNoInput;
    case DosError::kAccessDenied:
      return ShellStatus::kNoPermission;
    case DosError::kTooManyOpenFiles:
    case DosError::kOutOfMemory:
      return ShellStatus::kSystemError;
    case DosError::kRenameAcrossDrives:
    case DosError::kWriteError:
      return ShellStatus::kCannotCreate;
    case DosError::kReadError:
      return ShellStatus::kIoError;
    case DosError::kBadHandle:
    case DosError::kUnhandledException:
      break;
  }
  return ShellStatus::kSoftware;
}

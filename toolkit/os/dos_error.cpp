#include "toolkit/os/dos_error.h"

#include <array>
#include <cerrno>
#include <string>

namespace {

struct DosErrorRow {
  DosError error;
  std::string_view text;
  std::array<int, 6> errnos;  // the errno values that give it (0: none more)
};

// One row per number the door raises. An errno not listed is a read error, as a failure
// DOS had no word for surfaced as one.
constexpr DosErrorRow kDosErrors[] = {
    {DosError::kFileNotFound, "File Not Found", {ENOENT}},
    {DosError::kPathNotFound, "Path Not Found", {ENOTDIR, ENAMETOOLONG, ELOOP}},
    {DosError::kTooManyOpenFiles, "Too many open files!", {EMFILE, ENFILE}},
    {DosError::kAccessDenied,
     "File access denied",
     {EACCES, EPERM, EROFS, EISDIR, ETXTBSY, EEXIST}},
    {DosError::kBadHandle, "Bad file handle!", {EBADF}},
    {DosError::kRenameAcrossDrives, "Can't rename across drives!", {EXDEV}},
    {DosError::kReadError, "Disk read error, read past EoF on Typed File!", {}},
    {DosError::kWriteError, "Disk write error!", {ENOSPC, EDQUOT, EFBIG}},
    {DosError::kOutOfMemory, "Heap overflow! (Not enough memory to run)", {}},
    {DosError::kUnhandledException, "Unhandled exception!", {}},
};

std::string_view ErrorClass(DosError error) {
  auto number = static_cast<int>(error);
  if (number < 100) return "DOS ERROR : ";
  if (number < 150) return "I/O ERROR : ";
  return "FATAL ERROR : ";
}

}  // namespace

DosError DosErrorNumber(int errno_value) {
  if (errno_value != 0)
    for (const DosErrorRow& row : kDosErrors)
      for (int listed : row.errnos)
        if (listed == errno_value) return row.error;
  return DosError::kReadError;
}

std::string_view DosErrorText(DosError error) {
  for (const DosErrorRow& row : kDosErrors)
    if (row.error == error) return row.text;
  return {};
}

std::string DosErrorLine(DosError error) {
  return std::string(ErrorClass(error)) + std::string(DosErrorText(error));
}

#pragma once
// The DOS-style error numbers a failure the door does not handle ends the run with, and
// their texts: boards and sysops' scripts read both in the exit code and the error log, so
// the numbers and words are fixed.

#include <cstdint>
#include <string_view>

enum class DosError : std::uint8_t {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kBadHandle = 6,
  kRenameAcrossDrives = 17,
  kReadError = 100,   // a failed or short read
  kWriteError = 101,  // a failed write, a full disk
  kOutOfMemory = 203,
  kUnhandledException = 217,  // a library's failure the door has no number for
};

/// The DOS-style error for an errno value of an open, rename or delete.
DosError DosErrorNumber(int errno_value);
/// The error log's words for the error, without its class ("File Not Found").
std::string_view DosErrorText(DosError error);
/// The error log's class and words ("DOS ERROR : File Not Found").
std::string DosErrorLine(DosError error);

#pragma once
// A file operation that failed where its caller does not handle the failure. The file
// layer throws it; it unwinds to the outermost frame of the run, which ends the run as a
// runtime error with the number (destructors on the way release locks and remove scratch
// files). A caller that can go on catches it, or uses the Try forms.

#include <string>
#include <string_view>

#include "toolkit/os/code_location.h"
#include "toolkit/os/dos_error.h"

struct FileError {
  DosError error = DosError::kReadError;
  std::string path;            // as the door named it
  std::string_view operation;  // "open", "read", "write", "rename"...
  int errno_value = 0;         // 0: the file ended before the data it should hold
  CodeLocation where;

  /// The file, the operation and the system's reason, for the sysop:
  /// "EXITINFO.BBS: write: No space left on device".
  std::string Cause() const;
};

/// Throws the failure of operation on path; its DOS-style number follows from errno_value.
[[noreturn]] void ThrowFileError(std::string_view operation, std::string path, int errno_value,
                                 CodeLocation where = CodeLocation::Here());
/// The same with the number given: a read or write that fails after the open is 100 or 101
/// whatever the cause.
[[noreturn]] void ThrowFileError(DosError error, std::string_view operation, std::string path,
                                 int errno_value, CodeLocation where = CodeLocation::Here());

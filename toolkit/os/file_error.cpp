/*
 * Turns a failed call's errno into a thrown FileError, and words that error for the sysop.
 */
#include "toolkit/os/file_error.h"

#include <cstring>

std::string FileError::Cause() const {
  // Zero never reaches strerror, which would describe it as success although the file ended early.
  std::string reason = errno_value != 0 ? std::strerror(errno_value) : "the file ends too soon";
  return path + ": " + std::string(operation) + ": " + reason;
}

void ThrowFileError(std::string_view operation, std::string path, int errno_value,
                    CodeLocation where) {
  ThrowFileError(DosErrorNumber(errno_value), operation, std::move(path), errno_value, where);
}

void ThrowFileError(DosError error, std::string_view operation, std::string path, int errno_value,
                    CodeLocation where) {
  throw FileError{error, std::move(path), operation, errno_value, where};
}

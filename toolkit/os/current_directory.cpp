/*
 * Asks the system for the current directory; a failure is noted and gives an empty string.
 */
#include "toolkit/os/current_directory.h"

#include <cerrno>
#include <cstring>

#include "toolkit/os/failure_note.h"
#include "toolkit/os/sys_calls.h"

std::string CurrentDirectory() {
  std::string path;
  if (sys::GetCwd(path) == 0) return path;
  NoteFailure(std::string("Current directory cannot be read: ") + std::strerror(errno));
  return {};
}

#include "toolkit/os/directory_search.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "toolkit/os/failure_note.h"
#include "toolkit/os/sys_calls.h"

std::string FindEntry(const std::string& dir, const std::function<bool(std::string_view)>& match) {
  std::vector<std::string> names;
  const char* listed = dir.empty() ? "." : dir.c_str();
  if (sys::ListDirectory(listed, names) != 0 && errno != ENOENT)
    NoteFailure(std::string("Directory ") + listed + " cannot be read: " + std::strerror(errno));
  for (const std::string& name : names)
    if (match(name)) return name;
  return {};
}

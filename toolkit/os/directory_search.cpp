/*
 * Lists a directory and lets the caller's match choose among the names. Both searches go through
 * Names, so an empty path and a failed listing are treated alike in each.
 */
#include "toolkit/os/directory_search.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "toolkit/os/failure_note.h"
#include "toolkit/os/sys_calls.h"

namespace {

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  const char* listed = dir.empty() ? "." : dir.c_str();
  // A missing directory is an ordinary "nothing found" and stays out of the notes.
  if (sys::ListDirectory(listed, names) != 0 && errno != ENOENT)
    NoteFailure(std::string("Directory ") + listed + " cannot be read: " + std::strerror(errno));
  return names;
}

}  // namespace

std::string FindEntry(const std::string& dir, const std::function<bool(std::string_view)>& match) {
  // Takes names in the order listed, unsorted: when several match, that order decides.
  for (const std::string& name : Names(dir))
    if (match(name)) return name;
  return {};
}

std::vector<std::string> FindEntries(const std::string& dir,
                                     const std::function<bool(std::string_view)>& match) {
  std::vector<std::string> found;
  for (std::string& name : Names(dir))
    if (match(name)) found.push_back(std::move(name));
  // Sorted by byte value, so the result does not depend on the listing order.
  std::sort(found.begin(), found.end());
  return found;
}

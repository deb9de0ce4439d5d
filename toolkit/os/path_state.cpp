/*
 * Classifies a path, then asks about access; a failed lookup leaves the defaults, kMissing with no
 * access.
 */
#include "toolkit/os/path_state.h"

#include <unistd.h>

#include "toolkit/os/sys_calls.h"

PathState InspectPath(const std::string& path) {
  PathState state;
  struct stat info {};
  if (sys::Stat(path.c_str(), &info) != 0) return state;
  state.kind = S_ISREG(info.st_mode)   ? PathKind::kFile
               : S_ISDIR(info.st_mode) ? PathKind::kDirectory
                                       : PathKind::kOther;
  // Using names in a directory also needs search permission; 0 leaves the other kinds' checks
  // unchanged.
  int search = state.kind == PathKind::kDirectory ? X_OK : 0;
  state.readable = sys::Access(path.c_str(), R_OK | search) == 0;
  state.writable = sys::Access(path.c_str(), W_OK | search) == 0;
  return state;
}

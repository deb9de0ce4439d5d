#include <cerrno>
#include <string>

#include "toolkit/os/dos_file.h"
#include "toolkit/os/file_error.h"
#include "toolkit/os/replacement_file.h"
#include "toolkit/os/sys_calls.h"

namespace {

bool NoHardLinks(int errno_value) {
  return errno_value == EPERM || errno_value == EOPNOTSUPP || errno_value == ENOSYS ||
         errno_value == EMLINK;
}

}  // namespace

void LinkFile(const std::string& existing, const std::string& new_name, CodeLocation where) {
  if (sys::Link(existing.c_str(), new_name.c_str()) == 0) {
    SyncDirectory(SplitPath(new_name).first);
    return;
  }
  if (!NoHardLinks(errno)) ThrowFileError("link", new_name, errno, where);
  // FAT and some network file systems (a door directory shared with DOS) have no hard
  // links: the copy is complete on disk before it takes the name.
  DoorFile from = DoorFile::Open(existing, OpenMode::kRead, where);
  ReplacementFile copy(new_name, where);
  CopyFileRange(from, 0, from.Size(where), copy.file(), where);
  copy.Commit(where);
}

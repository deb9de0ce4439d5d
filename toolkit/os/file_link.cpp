#include <cerrno>
#include <string>

#include "toolkit/os/dos_file.h"
#include "toolkit/os/sys_calls.h"
#include "toolkit/run/run_end.h"

namespace {

constexpr std::size_t kCopyBlock = 1 << 16;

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
  if (!NoHardLinks(errno)) RunError(DosErrorNumber(errno), where);
  // FAT and some network file systems (a door directory shared with DOS) have no hard
  // links: the copy is complete on disk before it takes the name.
  DoorFile from = DoorFile::Open(existing, OpenMode::kRead, where);
  std::string scratch = new_name + ".$$$";
  DoorFile to = DoorFile::Open(scratch, OpenMode::kCreate, where);
  std::string buffer(kCopyBlock, '\0');
  while (std::size_t got = from.Read(buffer.data(), buffer.size(), where))
    to.Write(std::string_view(buffer.data(), got), where);
  to.Sync(where);
  to.Close(where);
  RenameFile(scratch, new_name, where);
}

#include "toolkit/os/replacement_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "toolkit/os/failure_note.h"
#include "toolkit/os/sys_calls.h"

namespace {

// Nodes that run as users of one shared group must all go on writing the file, whatever
// the writer's own group. A writer outside that group cannot give it: said once a run.
void KeepGroup(int fd, gid_t group, const std::string& target) {
  static bool noted = false;
  struct stat info {};
  if (sys::Fstat(fd, &info) != 0 || info.st_gid == group) return;
  if (sys::FchownGroup(fd, group) == 0 || noted) return;
  noted = true;
  NoteFailure("Group " + std::to_string(group) + " of " + target +
              " not kept on its new copy: " + std::strerror(errno));
}

}  // namespace

ReplacementFile::ReplacementFile(std::string target, std::string scratch, CodeLocation where)
    : target_(std::move(target)), scratch_(std::move(scratch)) {
  struct stat old_info {};
  bool had_old = sys::Stat(target_.c_str(), &old_info) == 0;
  file_ = DoorFile::Open(scratch_, OpenMode::kCreate, where);
  if (!had_old) return;
  // A sysop who made the list group-writable for the nodes keeps it so. The group goes
  // first: changing it may clear the set-group-ID bit the mode then puts back.
  KeepGroup(file_.fd(), old_info.st_gid, target_);
  if (sys::Fchmod(file_.fd(), old_info.st_mode & 07777) != 0)
    NoteFailure("Mode of " + target_ + " not kept on its new copy: " + std::strerror(errno));
}

ReplacementFile::~ReplacementFile() {
  if (committed_) return;
  file_ = DoorFile();
  if (sys::Unlink(scratch_.c_str()) != 0 && errno != ENOENT)
    NoteFailure("Scratch file " + scratch_ + " not removed: " + std::strerror(errno));
}

void ReplacementFile::Commit(CodeLocation where) {
  file_.Sync(where);
  file_.Close(where);
  RenameFile(scratch_, target_, where);
  committed_ = true;
}

void ReplaceFile(const std::string& path, std::string_view contents, CodeLocation where) {
  ReplacementFile replacement(path, path + ".$$$", where);
  replacement.file().Write(contents, where);
  replacement.Commit(where);
}

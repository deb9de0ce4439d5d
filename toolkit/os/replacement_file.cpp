#include "toolkit/os/replacement_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "toolkit/os/failure_note.h"
#include "toolkit/os/file_error.h"
#include "toolkit/os/sys_calls.h"

namespace {

// Nodes that run as users of one shared group must all go on writing the file, whatever
// the writer's own group; a board that reads the file back may run as its owner. A writer
// outside that group, or not root for another owner, cannot give them: said once a run.
void KeepOwnerAndGroup(int fd, const struct stat& old_info, const std::string& target) {
  static bool noted = false;
  struct stat info {};
  if (sys::Fstat(fd, &info) != 0) return;
  bool group_kept = info.st_gid == old_info.st_gid ||
                    sys::Fchown(fd, static_cast<uid_t>(-1), old_info.st_gid) == 0;
  if (!group_kept && !noted) {
    noted = true;
    NoteFailure("Group " + std::to_string(old_info.st_gid) + " of " + target +
                " not kept on its new copy: " + std::strerror(errno));
  }
  // Only root can give a file away; anyone else writes as the owner it already has.
  if (info.st_uid != old_info.st_uid && ::geteuid() == 0)
    sys::Fchown(fd, old_info.st_uid, static_cast<gid_t>(-1));
}

}  // namespace

ReplacementFile::ReplacementFile(std::string target, std::string scratch, CodeLocation where)
    : target_(std::move(target)), scratch_(std::move(scratch)) {
  // A scratch file left by a run cut short goes first; the new one is created, never
  // opened through a name planted meanwhile.
  if (sys::Unlink(scratch_.c_str()) != 0 && errno != ENOENT)
    ThrowFileError("delete", scratch_, errno, where);
  file_ = DoorFile::Open(scratch_, OpenMode::kCreateNew, where);
  KeepMode();
}

ReplacementFile::ReplacementFile(std::string target, CodeLocation where)
    : target_(std::move(target)) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (int tries = 0;; ++tries) {
    scratch_ = target_ + ".$$$";
    for (int i = 0; i < 8; ++i)
      scratch_ += kLetters[letter(random)];
    std::optional<DoorFile> file = DoorFile::TryOpen(scratch_, OpenMode::kCreateNew);
    if (file) {
      file_ = std::move(*file);
      break;
    }
    if (errno != EEXIST || tries == 100) ThrowFileError("open", scratch_, errno, where);
  }
  KeepMode();
}

void ReplacementFile::KeepMode() {
  struct stat old_info {};
  if (sys::Stat(target_.c_str(), &old_info) != 0) return;
  // A sysop who made the list group-writable for the nodes keeps it so. The group goes
  // first: changing it may clear the set-group-ID bit the mode then puts back.
  KeepOwnerAndGroup(file_.fd(), old_info, target_);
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
  ReplacementFile replacement(path, where);
  replacement.file().Write(contents, where);
  replacement.Commit(where);
}

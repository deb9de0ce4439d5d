#include "sid/sid_list.h"

#include "sid/sid_kind.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/file_lock.h"

namespace {

constexpr std::string_view kRegisterHeader =
    " <:> --------------------------------------------------- <:>\r\n"
    " <:>  SID NO - Caller Name      /   Date   /   Time      <:>\r\n"
    " <:> =================================================== <:>\r\n";

DoorFile OpenLockFile(const std::string& path) {
  // Read access is enough for flock; a lock file another node's user created may be
  // read-only to this one.
  if (std::optional<DoorFile> file = DoorFile::TryOpen(path, OpenMode::kAppend))
    return std::move(*file);
  return DoorFile::Open(path, OpenMode::kRead);
}

}  // namespace

const SidFileNames& SidFiles(SidKind kind) {
  return SidKindOf(kind).files;
}

std::string SidFilePath(std::string_view name) {
  return DoorFilePath(Door.DoorDir, name);
}

SidListLock::SidListLock(SidKind kind) : file_(OpenLockFile(SidFilePath(SidFiles(kind).lock))) {
  LockExclusive(file_);
}

SidListLock::~SidListLock() = default;

void EnsureUsedRegister(SidKind kind) {
  std::string path = SidFilePath(SidFiles(kind).used);
  if (FileExists(path)) return;
  // Written whole and renamed into place, so a register never lacks part of its header.
  ReplaceFile(path,
              std::string(SidKindOf(kind).register_title) + "\r\n" + std::string(kRegisterHeader));
}

void RegisterUsedSid(SidKind kind, std::string_view sid, std::string_view caller) {
  EnsureUsedRegister(kind);
  std::string line = " <$> " + std::string(sid) + " - " + std::string(caller) + " on " + DateStr() +
                     " at " + TimeStr() + "\r\n";
  DoorFile file = DoorFile::Open(SidFilePath(SidFiles(kind).used), OpenMode::kAppend);
  file.Write(line);
  file.Sync();
  file.Close();
}

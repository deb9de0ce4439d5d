// EXITINFO.BBS on disk: only record 0, its first 2363 bytes, is ever read or written;
// anything behind it stays as the board left it. Every open is read-write on the existing
// file, never creating or truncating it.
#include <string>

#include "toolkit/board/exitinfo_file.h"

#include "toolkit/board/call_facts.h"
#include "toolkit/board/drop_file_choice.h"
#include "toolkit/board/exitinfo_convert.h"
#include "toolkit/os/dos_file.h"
#include "toolkit/run/run_end.h"

namespace {

std::string ExitInfoPath() {
  if (!Call.ExitInfoPath.empty()) return Call.ExitInfoPath;
  return NodeExitInfoPath();
}

DoorFile OpenExitInfo() {
  std::string path = ExitInfoPath();
  if (!FileExists(path)) EndRun(ExitCode::kExitInfoMissing);
  return DoorFile::Open(path, OpenMode::kReadWrite);
}

}  // namespace

// Another board's file is read and written through its own layout (see exitinfo_convert.h).
void ReadExitInfo() {
  DoorFile file = OpenExitInfo();
  Call.ExitInfo = ReadBoardRecord(file);
  file.Close();
}

// One write of the whole record, forced to the disk: the board reads it back after the
// door exits, and a redeemed SID must not be lost with it.
void WriteExitInfo() {
  DoorFile file = OpenExitInfo();
  WriteBoardRecord(file, Call.ExitInfo);
  file.Sync();
  file.Close();
}

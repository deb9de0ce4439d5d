// EXITINFO.BBS on disk: only record 0, its first 2363 bytes, is ever read or written;
// anything behind it stays as the board left it. Every open is read-write on the existing
// file, never creating or truncating it.
#include <string>

#include "toolkit/board/exitinfo_convert.h"
#include "toolkit/door_toolkit.h"

namespace {

constexpr std::string_view kExitInfoName = "EXITINFO.BBS";

std::string ExitInfoPath() {
  if (!Toolkit.ExitInfoPath.empty()) return Toolkit.ExitInfoPath;
  return DoorFilePath(AddBackslash(CurrentDirectory()), kExitInfoName);
}

DoorFile OpenExitInfo() {
  std::string path = ExitInfoPath();
  if (!FileExists(path)) EndRun(ExitCode::kExitInfoMissing);
  return DoorFile::Open(path, OpenMode::kReadWrite);
}

// Another board's file is read and written through its own layout (see exitinfo_convert.h).
ExitInfoRecord ReadRecord(DoorFile& file) {
  return ReadBoardRecord(file);
}

// One write of the whole record, forced to the disk: the board reads it back after the
// door exits, and a redeemed SID must not be lost with it.
void WriteRecord(DoorFile& file, const ExitInfoRecord& record) {
  WriteBoardRecord(file, record);
  file.Sync();
  file.Close();
}

}  // namespace

void ReadExitInfo() {
  DoorFile file = OpenExitInfo();
  Toolkit.ExitInfo = ReadRecord(file);
  file.Close();
}

void WriteExitInfo() {
  DoorFile file = OpenExitInfo();
  WriteRecord(file, Toolkit.ExitInfo);
}

void SetExitInfoFlag(int number, int action) {
  if (number < 1 || number > 32) return;
  DoorFile file = OpenExitInfo();
  ExitInfoRecord record = ReadRecord(file);
  if (action == 1) record.SetFlag(number, true);
  if (action == 2) record.SetFlag(number, false);
  WriteRecord(file, record);
}

void SetExitInfoSubDate(std::string_view date) {
  DoorFile file = OpenExitInfo();
  ExitInfoRecord record = ReadRecord(file);
  record.Set(exitinfo::SubDate, Cut(date, 8));
  WriteRecord(file, record);
}

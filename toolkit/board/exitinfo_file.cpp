// EXITINFO.BBS on disk: only record 0, its first 2363 bytes, is ever read or written;
// anything behind it stays as the board left it.
#include "toolkit/board/exitinfo_file.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/board/call_facts.h"
#include "toolkit/board/caller_state.h"
#include "toolkit/board/drop_file_choice.h"
#include "toolkit/board/exitinfo_convert.h"
#include "toolkit/os/dos_file.h"
#include "toolkit/os/failure_note.h"
#include "toolkit/os/file_error.h"
#include "toolkit/os/replacement_file.h"
#include "toolkit/run/run_end.h"

namespace {

std::string ExitInfoPath() {
  if (!Call().exit_info_path.empty()) return Call().exit_info_path;
  return NodeExitInfoPath();
}

DoorFile OpenExitInfo(OpenMode mode) {
  std::string path = ExitInfoPath();
  if (!FileExists(path)) EndRun(ExitCode::kExitInfoMissing);
  return DoorFile::Open(path, mode);
}

}  // namespace

// Another board's file is read and written through its own layout (see exitinfo_convert.h).
void ReadExitInfo() {
  DoorFile file = OpenExitInfo(OpenMode::kRead);
  Caller().exit_info = ReadBoardRecord(file);
  file.Close();
}

// The record spans several disk sectors: written in place, a power cut could leave it half
// upgraded (the credits in, the subscription date not). So a copy of the whole file with
// the new record, flushed to the disk, replaces it in one step; the board reads it back
// after the door exits. Only a node directory that cannot take the copy gets the record
// in place, in one write, flushed.
void WriteExitInfo() {
  std::string path = ExitInfoPath();
  DoorFile board_file = OpenExitInfo(OpenMode::kRead);
  std::string record = BoardRecordBytes(board_file, Caller().exit_info);
  std::optional<ReplacementFile> copy;
  try {
    copy.emplace(path);
  } catch (const FileError& error) {
    NoteFailure("EXITINFO.BBS written in place: no copy of it can be made in " +
                SplitPath(path).first + " (" + error.Cause() + ")");
    board_file = OpenExitInfo(OpenMode::kReadWrite);
    board_file.WriteAt(record, 0);
    board_file.Sync();
    board_file.Close();
    return;
  }
  copy->file().Write(record);
  // The board's bytes behind the record go to the copy as they are.
  CopyFileRange(board_file, record.size(), board_file.Size(), copy->file());
  board_file.Close();
  copy->Commit();
}

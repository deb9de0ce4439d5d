#include "sid/active_list_scan.h"

#include <cerrno>
#include <optional>

#include "sid/sid_list.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/replacement_file.h"

ActiveListScan MarkSidUsed(SidKind kind, std::string_view sid, std::string_view caller) {
  const SidFileNames& files = SidFiles(kind);
  SidListLock lock(kind);
  ActiveListScan scan;
  std::string active_path = SidFilePath(files.active);
  std::optional<DoorFile> active = DoorFile::TryOpen(active_path, OpenMode::kRead);
  if (!active) {
    if (errno == ENOENT) return scan;
    RunError(DosErrorNumber(errno));
  }
  scan.list_found = true;

  ReplacementFile scratch(active_path, SidFilePath(files.scratch));
  SidListReader reader(*active);
  SidListWriter writer(scratch.file());
  SidListCounts counts = reader.CopyEntries(writer, sid, UsedMarkers::kKeep);
  scan.matches = counts.matches;
  scan.active = counts.active;
  writer.Flush();
  active->Close();

  // Registered before the list is replaced: after a crash the register may name a SID
  // still unmarked, never the other way round.
  for (std::int64_t i = 0; i < scan.matches; ++i)
    RegisterUsedSid(kind, sid, caller);
  scratch.Commit();
  for (std::int64_t i = 0; i < scan.matches; ++i)
    Door.Log.Write(" <$> ", std::string(caller) + " used SID #" + std::string(sid));
  Door.Log.Flush();
  return scan;
}

void DeleteLeftoverScratch(SidKind kind) {
  SidListLock lock(kind);
  std::string path = SidFilePath(SidFiles(kind).scratch);
  if (FileExists(path)) DeleteFile(path);
}

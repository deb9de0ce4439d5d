#include "sid/active_list_scan.h"

#include <cerrno>
#include <optional>

#include "sid/activity_log.h"
#include "sid/sid_list.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/replacement_file.h"

namespace {

constexpr std::uint64_t kSectorSize = 512;

// A write within one sector reaches the disk whole or not at all.
bool InOneSector(std::uint64_t offset) {
  return offset / kSectorSize == (offset + kEntryLength - 1) / kSectorSize;
}

// The copy of the list with every match marked takes the list's place; counts what it
// copied.
SidListCounts RewriteList(const std::string& active_path, const std::string& scratch_path,
                          SidKind kind, std::string_view sid, std::string_view caller) {
  DoorFile list = DoorFile::Open(active_path, OpenMode::kRead);
  ReplacementFile scratch(active_path, scratch_path);
  SidListReader reader(list);
  SidListWriter writer(scratch.file());
  SidListCounts counts = reader.CopyEntries(writer, sid, UsedMarkers::kKeep);
  writer.Flush();
  list.Close();
  // Registered before the list is replaced: after a crash the register may name a SID
  // still unmarked, never the other way round.
  for (std::int64_t i = 0; i < counts.matches; ++i)
    RegisterUsedSid(kind, sid, caller);
  scratch.Commit();
  return counts;
}

}  // namespace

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

  // A list in the door's form differs from its copy only in the bytes of the match: those
  // seven are overwritten in place when they lie in one sector, and nothing is written
  // when nothing matched. A list that cannot be written in place is copied, as any other.
  DoorFormScan form = SidListReader(*active).ScanDoorForm(sid);
  active->Close();
  std::optional<DoorFile> in_place;
  if (form.door_form && form.matches == 1 && InOneSector(form.match_offset))
    in_place = DoorFile::TryOpen(active_path, OpenMode::kReadWrite);
  if (form.door_form && (form.matches == 0 || in_place)) {
    scan.matches = form.matches;
    scan.active = form.active;
    if (in_place) {
      RegisterUsedSid(kind, sid, caller);
      in_place->WriteAt(kUsedMarker, form.match_offset);
      in_place->SyncData();
      in_place->Close();
    }
  } else {
    SidListCounts counts = RewriteList(active_path, SidFilePath(files.scratch), kind, sid, caller);
    scan.matches = counts.matches;
    scan.active = counts.active;
  }
  for (std::int64_t i = 0; i < scan.matches; ++i)
    DoorLog().Write(" <$> ", std::string(caller) + " used SID #" + std::string(sid));
  DoorLog().Flush();
  return scan;
}

void DeleteLeftoverScratch(SidKind kind) {
  SidListLock lock(kind);
  std::string path = SidFilePath(SidFiles(kind).scratch);
  if (FileExists(path)) DeleteFile(path);
}

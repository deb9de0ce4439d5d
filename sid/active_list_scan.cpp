#include "sid/active_list_scan.h"

#include <cerrno>
#include <optional>

#include "frame/activity_log.h"
#include "sid/sid_list.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/replacement_file.h"

namespace {

constexpr std::uint64_t kSectorSize = 512;

// A write within one sector reaches the disk whole or not at all.
bool InOneSector(std::uint64_t offset) {
  return offset / kSectorSize == (offset + kEntryLength - 1) / kSectorSize;
}

// A pass over the list made before the lock was taken.
struct EarlyPass {
  FileVersion version;
  DoorFormScan form;
};

// Nodes redeeming at once each pass over the list before they queue for the lock, so that
// each holds it only to confirm what its pass found; a list not in the door's form is left
// to the pass under the lock.
std::optional<EarlyPass> PassBeforeTheLock(const std::string& path, std::string_view sid) {
  std::optional<DoorFile> list = DoorFile::TryOpen(path, OpenMode::kRead);
  if (!list) return std::nullopt;
  EarlyPass pass{list->Version(), SidListReader(*list).ScanDoorForm(sid)};
  list->Close();
  if (!pass.form.door_form) return std::nullopt;
  return pass;
}

// An early count this high cannot fall to the low-list mark through the few SIDs other
// nodes mark while this one waits for the lock.
constexpr std::int64_t kCountNeverLow = 1 << 16;

// Under the lock, with the list open: whether the early pass tells what a pass now would.
// Between the two only other nodes' marks in place can have changed the same file at the
// same size; the match is read again, and a match marked meanwhile is no match. A list
// written meanwhile is passed over again unless its count is far above the low-list mark,
// so that the count is exact wherever the caller or the log sees it.
bool StillHolds(DoorFile& list, EarlyPass& pass, std::string_view sid) {
  FileVersion now = list.Version();
  if (!now.SameFileAndSize(pass.version)) return false;
  if (now != pass.version && pass.form.active < kCountNeverLow) return false;
  if (pass.form.matches == 0) return true;
  char line[kEntryLength + 2];
  list.ReadAt(line, sizeof line, pass.form.match_offset);
  std::string_view entry(line, kEntryLength);
  if (line[kEntryLength] != '\r' || line[kEntryLength + 1] != '\n') return false;
  if (entry == kUsedMarker) {
    pass.form.matches = 0;
    --pass.form.active;
    return true;
  }
  return entry == sid;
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
  std::string active_path = SidFilePath(files.active);
  std::optional<EarlyPass> early = PassBeforeTheLock(active_path, sid);
  std::optional<SidListLock> lock(std::in_place, kind);
  ActiveListScan scan;
  std::optional<DoorFile> active = DoorFile::TryOpen(active_path, OpenMode::kRead);
  if (!active) {
    if (errno == ENOENT) return scan;
    RunError(DosErrorNumber(errno));
  }
  scan.list_found = true;

  // A list in the door's form differs from its copy only in the bytes of the match: those
  // seven are overwritten in place when they lie in one sector, and nothing is written
  // when nothing matched. A list that cannot be written in place is copied, as any other.
  DoorFormScan form = early && StillHolds(*active, *early, sid)
                          ? early->form
                          : SidListReader(*active).ScanDoorForm(sid);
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
      // Other nodes read the marker at once; they need not wait for it to reach the disk.
      // The caller's record is written only after it has, so a power cut in between leaves
      // the SID registered and unmarked, as a crash between the two steps does.
      lock.reset();
      in_place->SyncData();
      in_place->Close();
    }
  } else {
    SidListCounts counts = RewriteList(active_path, SidFilePath(files.scratch), kind, sid, caller);
    scan.matches = counts.matches;
    scan.active = counts.active;
  }
  for (std::int64_t i = 0; i < scan.matches; ++i)
    DoorLog().Write(log_marker::kRedeemed, std::string(caller) + " used SID #" + std::string(sid));
  return scan;
}

void DeleteLeftoverScratch(SidKind kind) {
  SidListLock lock(kind);
  std::string path = SidFilePath(SidFiles(kind).scratch);
  if (FileExists(path)) DeleteFile(path);
}

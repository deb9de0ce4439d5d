#include "sid/active_list_scan.h"

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/activity_log.h"
#include "sid/sid_list.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/file_error.h"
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
  ListScan scan;
};

// Nodes redeeming at once each pass over the list before they queue for the lock, so that
// each holds it only to confirm what its pass found; a refused list is left to the pass
// under the lock.
std::optional<EarlyPass> PassBeforeTheLock(const std::string& path, std::string_view sid) {
  std::optional<DoorFile> list = DoorFile::TryOpen(path, OpenMode::kRead);
  if (!list) return std::nullopt;
  EarlyPass pass{list->Version(), SidListReader(*list).ScanList(sid)};
  list->Close();
  if (pass.scan.refusal != ListRefusal::kNone) return std::nullopt;
  return pass;
}

// An early count this high cannot fall to the low-list mark through the few SIDs other
// nodes mark while this one waits for the lock.
constexpr std::int64_t kCountNeverLow = 1 << 16;

// Under the lock, with the list open: whether the early pass tells what a pass now would.
// Between the two only other nodes' marks in place can have changed the same file at the
// same size, and only entries of seven characters between their line ends are marked in
// place: those of the matches are read again, and one marked meanwhile is no match. A list
// written meanwhile is passed over again unless its count is far above the low-list mark,
// so that the count is exact wherever the caller or the log sees it.
bool StillHolds(DoorFile& list, EarlyPass& pass, std::string_view sid) {
  FileVersion now = list.Version();
  if (!now.SameFileAndSize(pass.version)) return false;
  if (now != pass.version && pass.scan.Active() < kCountNeverLow) return false;
  std::vector<SidMatch> unmarked;
  for (const SidMatch& match : pass.scan.matches) {
    if (match.length == kEntryLength) {
      char text[kEntryLength];
      list.ReadAt(text, sizeof text, match.offset);
      std::string_view entry(text, sizeof text);
      if (entry == kUsedMarker) {
        ++pass.scan.used;
        continue;
      }
      if (entry != sid) return false;
    }
    unmarked.push_back(match);
  }
  pass.scan.matches = std::move(unmarked);
  return true;
}

// The copy of the list with every match marked takes the list's place.
void RewriteList(const std::string& active_path, const std::string& scratch_path, SidKind kind,
                 const ListScan& scan, std::string_view sid, std::string_view caller,
                 RegisterStamp& registered) {
  DoorFile list = DoorFile::Open(active_path, OpenMode::kRead);
  ReplacementFile scratch(active_path, scratch_path);
  CopyMarkingUsed(list, scan.matches, scratch.file());
  list.Close();
  // Registered before the list is replaced: after a crash the register may name a SID
  // still unmarked, never the other way round.
  for (std::size_t i = 0; i < scan.matches.size(); ++i)
    registered = RegisterUsedSid(kind, sid, caller);
  scratch.Commit();
}

std::string_view RefusalText(ListRefusal refusal) {
  return refusal == ListRefusal::kUtf8Mark
             ? " begins with a byte-order mark (UTF-8): refused, left as it is"
             : " is UTF-16 text (a byte-order mark or NUL bytes): refused, left as it is";
}

}  // namespace

ActiveListScan MarkSidUsed(SidKind kind, std::string_view sid, std::string_view caller) {
  const SidFileNames& files = SidFiles(kind);
  std::string active_path = SidFilePath(files.active);
  std::optional<EarlyPass> early = PassBeforeTheLock(active_path, sid);
  std::optional<SidListLock> lock(std::in_place, kind);
  ActiveListScan result;
  std::optional<DoorFile> active = DoorFile::TryOpen(active_path, OpenMode::kRead);
  if (!active) {
    if (errno == ENOENT) return result;
    ThrowFileError("open", active_path, errno);
  }
  result.list_found = true;
  ListScan scan = early && StillHolds(*active, *early, sid) ? std::move(early->scan)
                                                            : SidListReader(*active).ScanList(sid);
  active->Close();
  if (scan.refusal != ListRefusal::kNone) {
    result.refused = true;
    DoorLog().Write(log_marker::kError, files.active + std::string(RefusalText(scan.refusal)));
    return result;
  }
  result.matches = static_cast<std::int64_t>(scan.matches.size());
  result.active = scan.Active();

  // Nothing is written when nothing matched. One match of seven characters between its
  // line ends is overwritten in place when they lie in one sector; the list is otherwise
  // copied with its matches marked, and the copy takes its place. Either way the list ends
  // up with the same bytes.
  std::optional<DoorFile> in_place;
  if (scan.matches.size() == 1 && scan.matches[0].length == kEntryLength &&
      InOneSector(scan.matches[0].offset))
    in_place = DoorFile::TryOpen(active_path, OpenMode::kReadWrite);
  if (in_place) {
    result.registered = RegisterUsedSid(kind, sid, caller);
    in_place->WriteAt(kUsedMarker, scan.matches[0].offset);
    // The caller's record is written only once the marker has reached the disk, so a power
    // cut in between leaves the SID registered and unmarked, as a crash between the two
    // steps does. The list is closed before the lock is given up: a network file system
    // shows another machine's node what was written only after the close.
    in_place->SyncData();
    in_place->Close();
    lock.reset();
  } else if (!scan.matches.empty()) {
    RewriteList(active_path, SidFilePath(files.scratch), kind, scan, sid, caller,
                result.registered);
  }
  for (std::int64_t i = 0; i < result.matches; ++i)
    DoorLog().Write(log_marker::kRedeemed, std::string(caller) + " used SID #" + std::string(sid));
  return result;
}

void DeleteLeftoverScratch(SidKind kind) {
  SidListLock lock(kind);
  std::string path = SidFilePath(SidFiles(kind).scratch);
  if (FileExists(path)) DeleteFile(path);
}

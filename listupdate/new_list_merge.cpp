#include "listupdate/new_list_merge.h"

#include <cerrno>

#include "frame/activity_log.h"
#include "listupdate/vendor_list.h"
#include "sid/sid_list.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/file_error.h"
#include "toolkit/os/replacement_file.h"

namespace {

constexpr int kNoticeColour = 14;

struct MergeTexts {
  std::string_view amount;  // "$10"
  // The $25 merge names the two backups it creates.
  bool logs_new_backups;
};

const MergeTexts& Texts(SidKind kind) {
  static const MergeTexts k10{"$10", false};
  static const MergeTexts k25{"$25", true};
  return kind == SidKind::k10 ? k10 : k25;
}

void Log(std::string_view text) {
  DoorLog().Write(" <*> ", text);
}

// The active list's entries that are not used markers, then every entry of the vendor
// list, trimmed, blank lines and duplicates included; flushed to the disk before anything
// else is touched.
void BuildMergedList(const std::string& active, const std::string& vendor,
                     const VendorListCheck& check, DoorFile& merged) {
  DoorFile old_list = DoorFile::Open(active, OpenMode::kRead);
  SidListWriter writer(merged);
  SidListReader(old_list).CopyEntries(writer, std::nullopt, UsedMarkers::kDrop);
  CopyVendorEntries(vendor, check, writer);
  writer.Flush();
  merged.Sync();
}

}  // namespace

std::string NewListPath(SidKind kind) {
  const std::string& name = Settings().Kind(kind).NewList;
  if (name.empty()) return {};
  std::string path = SidFilePath(name);
  return FileExists(path) ? path : std::string();
}

void MergeNewList(SidKind kind) {
  const SidFileNames& names = SidFiles(kind);
  const MergeTexts& texts = Texts(kind);
  std::string vendor = NewListPath(kind);
  std::string active = SidFilePath(names.active);
  std::string active_backup = SidFilePath(names.active_backup);
  std::string vendor_backup = SidFilePath(names.vendor_backup);

  // A file that is not text (a UTF-16 or binary file) would be merged as garbage: it is
  // left as it is, for the sysop to mend and merge again.
  const std::string& name = Settings().Kind(kind).NewList;
  VendorListCheck check = CheckVendorList(vendor);
  if (check.bad_line > 0) {
    std::string problem =
        name + " is not a text file (line " + LongToStr(check.bad_line) + "): not merged";
    DoorLog().Write(" <E> ", problem);
    DoorLog().Flush();
    DoorWriteLn(0, kNoticeColour, Blink::kOff, CenterStr(problem));
    return;
  }
  Log("Adding new " + std::string(texts.amount) + " SID numbers to " + names.active);
  // No caller can ever redeem such a line: the sysop should see a bad purchase at once.
  if (check.short_lines > 0)
    Log(name + ": " + LongToStr(check.short_lines) +
        " lines are shorter than a SID, the first at line " + LongToStr(check.first_short));
  DoorLog().Flush();
  SidListLock lock(kind);
  // Before the scratch file is even created.
  if (!FileExists(active)) ThrowFileError("open", active, ENOENT);
  ReplacementFile merged(active, SidFilePath(names.merge_scratch));
  BuildMergedList(active, vendor, check, merged.file());
  // Only now that the merge has gone through are the old backups given up.
  if (FileExists(vendor_backup)) {
    DeleteFile(vendor_backup);
    Log("Removing old copy of " + names.vendor_backup);
  }
  if (FileExists(active_backup)) {
    DeleteFile(active_backup);
    Log("Removing old copy of " + names.active_backup);
  }
  // The backup is a second name of the old list, so the active name never goes missing;
  // the merged list then takes the active name in one step.
  LinkFile(active, active_backup);
  if (texts.logs_new_backups) Log("Creating new copy of " + names.active_backup);
  merged.Commit();
  // The vendor list is retired last: an update cut short before this point leaves it
  // under its own name, to be merged again, rather than lost.
  RenameFile(vendor, vendor_backup);
  if (texts.logs_new_backups) Log("Creating new copy of " + names.vendor_backup);
  Log("New " + std::string(texts.amount) + " SID numbers successfully added to " + names.active);
  DoorLog().Flush();
}

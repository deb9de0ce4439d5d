#include "listupdate/new_list_merge.h"

#include <cerrno>

#include "frame/activity_log.h"
#include "listupdate/redeemed_sids.h"
#include "listupdate/vendor_list.h"
#include "sid/sid_list.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/file_error.h"
#include "toolkit/os/replacement_file.h"

namespace {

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
  DoorLog().Write(log_marker::kStep, text);
}

std::string Count(std::int64_t count, std::string_view one, std::string_view more) {
  return LongToStr(count) + " " + std::string(count == 1 ? one : more);
}

// The active list's entries that are not used markers, then every entry of the vendor
// list, trimmed, blank lines and duplicates included, but those redeemed; flushed to the
// disk before anything else is touched. Returns how many vendor entries were redeemed.
std::int64_t BuildMergedList(const std::string& active, const std::string& vendor,
                             const VendorListCheck& check, const RedeemedSids& redeemed,
                             DoorFile& merged) {
  DoorFile old_list = DoorFile::Open(active, OpenMode::kRead);
  SidListWriter writer(merged);
  SidListReader(old_list).CopyEntries(writer, std::nullopt, UsedMarkers::kDrop);
  std::int64_t left_out = CopyVendorEntries(vendor, check, redeemed, writer);
  writer.Flush();
  merged.Sync();
  return left_out;
}

std::string Refusal(const std::string& name, const VendorListCheck& check) {
  if (check.utf16) return name + " is UTF-16 text, not a list of plain lines: not merged";
  return name + " is not a text file (line " + LongToStr(check.bad_line) + "): not merged";
}

}  // namespace

std::string NewListPath(SidKind kind) {
  const std::string& name = Settings().Kind(kind).new_list;
  if (name.empty()) return {};
  std::string path = SidFilePath(name);
  return FileExists(path) ? path : std::string();
}

MergeResult MergeNewList(SidKind kind) {
  const SidFileNames& names = SidFiles(kind);
  const MergeTexts& texts = Texts(kind);
  std::string vendor = NewListPath(kind);
  std::string active = SidFilePath(names.active);
  std::string active_backup = SidFilePath(names.active_backup);
  std::string vendor_backup = SidFilePath(names.vendor_backup);

  // A file that is not text (a UTF-16 or binary file) would be merged as garbage: it is
  // left as it is, for the sysop to mend and merge again.
  const std::string& name = Settings().Kind(kind).new_list;
  VendorListCheck check = CheckVendorList(vendor);
  if (check.bad_line > 0) {
    MergeResult refused{false, Refusal(name, check)};
    DoorLog().Write(log_marker::kError, refused.refusal);
    return refused;
  }
  Log("Adding new " + std::string(texts.amount) + " SID numbers to " + names.active);
  if (check.utf8_mark) Log(name + ": UTF-8 byte-order mark left out");
  // No caller can ever redeem such a line: the sysop should see a bad purchase at once.
  if (check.short_lines > 0)
    Log(name + ": " + LongToStr(check.short_lines) +
        " lines are shorter than a SID, the first at line " + LongToStr(check.first_short));
  if (check.used_markers > 0)
    Log(name + ": " + Count(check.used_markers, "used marker", "used markers") + ", not added");
  SidListLock lock(kind);
  // Before the scratch file is even created.
  if (!FileExists(active)) ThrowFileError("open", active, ENOENT);
  // Under the lock, so that a SID redeemed on another node a moment ago is seen.
  std::string used_register = SidFilePath(names.used);
  RedeemedSids redeemed;
  if (FileExists(used_register))
    redeemed = RedeemedSids::AmongRegistered(SevenCharacterEntries(vendor, check), used_register);
  ReplacementFile merged(active, SidFilePath(names.merge_scratch));
  std::int64_t redeemed_count = BuildMergedList(active, vendor, check, redeemed, merged.file());
  // A SID sold once stays sold, whatever list it comes back in.
  if (redeemed_count > 0)
    Log(name + ": " + Count(redeemed_count, "SID", "SIDs") + " already redeemed, not added");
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
  return {true, {}};
}

/*
 * Checks the files behind one kind of SID: the active list, the used register and the new vendor
 * list. CheckSidKind takes them in that order, and UsableFile first settles whether each can be
 * read at all, reporting the reason if not. The active list is then scanned and its counts go to
 * ActiveListItems. The vendor list is examined for what a merge would refuse or leave out, and
 * compared with the used register. A fault in one of the first two files does not stop the check
 * of the next.
 */
#include <string>

#include "door/check/sections.h"
#include "listupdate/redeemed_sids.h"
#include "listupdate/vendor_list.h"
#include "sid/redeem_sid.h"
#include "sid/sid_list.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/path_state.h"

namespace {

// Whether the file can be read as a list; a problem otherwise. missing_is_fine when a call
// creates or skips it.
bool UsableFile(CheckReport& report, const std::string& name, const PathState& state,
                std::string_view missing_problem) {
  // An empty missing_problem makes a missing file silent, though the result is still false. The
  // other failures are reported whatever the caller passed.
  switch (state.kind) {
    case PathKind::kMissing:
      if (!missing_problem.empty())
        report.Problem(name + " is missing: " + std::string(missing_problem));
      return false;
    case PathKind::kDirectory:
      report.Problem(name + " is a directory, not a file");
      return false;
    case PathKind::kOther:
      report.Problem(name + " is not a plain file");
      return false;
    case PathKind::kFile:
      break;
  }
  if (!state.readable) {
    report.Problem(name + " cannot be read by this user");
    return false;
  }
  return true;
}

std::string Number(std::int64_t value) {
  return std::to_string(value);
}

// What a redemption finds in an active list it takes.
void ActiveListItems(CheckReport& report, const DoorSettings& settings, const std::string& name,
                     const std::string& amount, const ListScan& scan) {
  std::int64_t left = scan.Active();
  // The active count comes from the scan's own Active(); the items and warnings below all rest on
  // this one pass over the list.
  report.Item("active list " + name, Number(scan.lines) + " entries, " + Number(scan.used) +
                                         " used, " + Number(left) + " active");
  if (scan.leading_blanks > 0)
    report.Warning(name + ": " + Number(scan.leading_blanks) +
                   " lines with leading blanks (their SIDs are found without the blanks)");
  if (scan.other_length > 0)
    report.Warning(name + ": " + Number(scan.other_length) +
                   " entries not of seven characters (never redeemable)");
  // The limit itself counts as low. The ending of the sentence follows the notify switch, since
  // without posting only the log line is written.
  if (left <= kLowListCount)
    report.Warning("The " + amount + " SID list contains " + Number(left) +
                   " numbers! Each try of a SID logs it" +
                   (settings.notify_switch ? " and posts the low-list warning." : "."));
}

}  // namespace

void CheckSidKind(CheckReport& report, const DoorSettings& settings, SidKind kind) {
  const SidFileNames& names = SidFiles(kind);
  std::string amount = kind == SidKind::k10 ? "$10" : "$25";
  report.Section(amount + " SIDs");

  std::string active_path = DoorFilePath(settings.door_dir, names.active);
  PathState active = InspectPath(active_path);
  if (UsableFile(report, names.active, active,
                 "a caller who picks the kind is told the list is missing (an empty file "
                 "will do until the first list is merged)")) {
    // A file that looked readable can still fail to open, so the empty result is handled as a
    // problem of its own.
    if (std::optional<DoorFile> file = DoorFile::TryOpen(active_path, OpenMode::kRead)) {
      ListScan scan = SidListReader(*file).ScanList("");
      // A refusal is tested before the counts are used, as a refused list has no counts worth
      // showing. A refusal other than the UTF-8 mark is reported as UTF-16.
      if (scan.refusal != ListRefusal::kNone) {
        report.Problem(names.active +
                       (scan.refusal == ListRefusal::kUtf8Mark
                            ? " begins with a byte-order mark: refused"
                            : " is UTF-16: refused") +
                       " (a redemption leaves it as it is and ends the call)");
      } else {
        ActiveListItems(report, settings, names.active, amount, scan);
      }
    } else {
      report.Problem(names.active + " cannot be opened");
    }
    // A list the door cannot write in place is copied and renamed over, as the door
    // directory allows.
    if (!active.writable)
      report.Note(names.active +
                  " is read-only for this user: each redemption replaces it "
                  "with a copy");
  }

  std::string used_path = DoorFilePath(settings.door_dir, names.used);
  PathState used = InspectPath(used_path);
  // A missing register is normal before the first redemption, so it is caught here and never
  // reaches UsableFile.
  if (used.kind == PathKind::kMissing)
    report.Item("used register " + names.used, "not there yet: the first redemption makes it");
  else if (UsableFile(report, names.used, used, ""))
    report.Item("used register " + names.used, used.writable ? "present, writable" : "present");
  // Tested apart from reading, so a register that can be neither read nor written gives two
  // problems. Unlike the active list, a read-only register has no copy to fall back on and counts
  // as a problem.
  if (used.kind == PathKind::kFile && !used.writable)
    report.Problem(names.used + " cannot be written by this user");

  const std::string& vendor = settings.Kind(kind).new_list;
  // From here on each return ends the whole function. A check that does not concern the vendor
  // list has to stand above this line, or it would be skipped for a kind without one.
  if (vendor.empty()) {
    report.Item("new vendor list", "none named in VARORA.CFG");
    return;
  }
  std::string vendor_path = DoorFilePath(settings.door_dir, vendor);
  PathState state = InspectPath(vendor_path);
  if (state.kind == PathKind::kMissing) {
    report.Item("new vendor list " + vendor, "not there (nothing to merge)");
    return;
  }
  if (!UsableFile(report, vendor, state, "")) return;
  // Opened only to see that it can be; CheckVendorList then works from the path.
  if (!DoorFile::TryOpen(vendor_path, OpenMode::kRead)) {
    report.Problem(vendor + " cannot be opened");
    return;
  }
  // What the merge will say of the list, said before it runs.
  VendorListCheck check = CheckVendorList(vendor_path);
  // UTF-16 is tested before the bad line, so such a list gets the advice on how to save it and not
  // a line number.
  if (check.utf16) {
    report.Problem(vendor + " is UTF-16 text: the list update refuses it (save it as plain text)");
    return;
  }
  // Zero means that no bad line was found.
  if (check.bad_line > 0) {
    report.Problem(vendor + " is not a text file (line " + Number(check.bad_line) +
                   "): the list update refuses it");
    return;
  }
  report.Item("new vendor list " + vendor,
              "present, " + Number(check.entries) + " entries to merge");
  // Without a readable register there is nothing to compare with, and the step is left out.
  if (used.kind == PathKind::kFile && used.readable) {
    // The register is searched only for the list's own seven-character entries, and the list is
    // then counted against those found. The result is a warning because the merge handles such
    // entries itself.
    RedeemedSids found =
        RedeemedSids::AmongRegistered(SevenCharacterEntries(vendor_path, check), used_path);
    if (std::int64_t count = CountRedeemedEntries(vendor_path, found); count > 0)
      report.Warning(vendor + ": " + Number(count) + " SIDs already redeemed (in " + names.used +
                     "), the merge does not add them");
  }
  if (check.utf8_mark)
    report.Note(vendor + " begins with a UTF-8 byte-order mark: the merge leaves it out");
  // Markers and short lines do not make the merge refuse the list, so they are warnings and the
  // kind can still pass.
  if (check.used_markers > 0)
    report.Warning(vendor + " holds " + Number(check.used_markers) +
                   " used markers: the merge leaves them out");
  if (check.short_lines > 0)
    report.Warning(vendor + ": " + Number(check.short_lines) +
                   " lines are shorter than a SID, the first at line " + Number(check.first_short));
}

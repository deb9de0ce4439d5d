#include <string>

#include "door/check/sections.h"
#include "sid/sid_list.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/path_state.h"

namespace {

constexpr std::int64_t kLowList = 15;

// One pass over a vendor list as the merge reads it.
std::int64_t CountEntries(DoorFile& file) {
  std::int64_t entries = 0;
  SidListReader reader(file);
  for (std::string_view entry; reader.Next(entry);)
    ++entries;
  return entries;
}

// Whether the file can be read as a list; a problem otherwise. missing_is_fine when a call
// creates or skips it.
bool UsableFile(CheckReport& report, const std::string& name, const PathState& state,
                std::string_view missing_problem) {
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
void ActiveListItems(CheckReport& report, const std::string& name, const std::string& amount,
                     const ListScan& scan) {
  std::int64_t left = scan.Active();
  report.Item("active list " + name, Number(scan.lines) + " entries, " + Number(scan.used) +
                                         " used, " + Number(left) + " active");
  if (scan.leading_blanks > 0)
    report.Warning(name + ": " + Number(scan.leading_blanks) +
                   " lines with leading blanks (their SIDs are found without the blanks)");
  if (scan.other_length > 0)
    report.Warning(name + ": " + Number(scan.other_length) +
                   " entries not of seven characters (never redeemable)");
  if (left <= kLowList)
    report.Warning("The " + amount + " SID list contains " + Number(left) +
                   " numbers! Each try of a SID logs it and posts the low-list warning.");
}

}  // namespace

void CheckSidKind(CheckReport& report, const DoorSettings& settings, SidKind kind) {
  const SidFileNames& names = SidFiles(kind);
  std::string amount = kind == SidKind::k10 ? "$10" : "$25";
  report.Section(amount + " SIDs");

  std::string active_path = DoorFilePath(settings.DoorDir, names.active);
  PathState active = InspectPath(active_path);
  if (UsableFile(report, names.active, active,
                 "a caller who picks the kind is told the list is missing (an empty file "
                 "will do until the first list is merged)")) {
    if (std::optional<DoorFile> file = DoorFile::TryOpen(active_path, OpenMode::kRead)) {
      ListScan scan = SidListReader(*file).ScanList("");
      if (scan.refusal != ListRefusal::kNone) {
        report.Problem(names.active +
                       (scan.refusal == ListRefusal::kUtf8Mark
                            ? " begins with a byte-order mark: refused"
                            : " is UTF-16: refused") +
                       " (a redemption leaves it as it is and ends the call)");
      } else {
        ActiveListItems(report, names.active, amount, scan);
      }
    } else {
      report.Problem(names.active + " cannot be opened");
    }
    if (!active.writable) report.Problem(names.active + " cannot be written by this user");
  }

  std::string used_path = DoorFilePath(settings.DoorDir, names.used);
  PathState used = InspectPath(used_path);
  if (used.kind == PathKind::kMissing)
    report.Item("used register " + names.used, "not there yet: the first redemption makes it");
  else if (UsableFile(report, names.used, used, ""))
    report.Item("used register " + names.used, used.writable ? "present, writable" : "present");
  if (used.kind == PathKind::kFile && !used.writable)
    report.Problem(names.used + " cannot be written by this user");

  const std::string& vendor = settings.Kind(kind).NewList;
  if (vendor.empty()) {
    report.Item("new vendor list", "none named in VARORA.CFG");
    return;
  }
  std::string vendor_path = DoorFilePath(settings.DoorDir, vendor);
  PathState state = InspectPath(vendor_path);
  if (state.kind == PathKind::kMissing) {
    report.Item("new vendor list " + vendor, "not there (nothing to merge)");
    return;
  }
  if (!UsableFile(report, vendor, state, "")) return;
  std::optional<DoorFile> file = DoorFile::TryOpen(vendor_path, OpenMode::kRead);
  if (!file) {
    report.Problem(vendor + " cannot be opened");
    return;
  }
  report.Item("new vendor list " + vendor,
              "present, " + Number(CountEntries(*file)) + " entries to merge");
}

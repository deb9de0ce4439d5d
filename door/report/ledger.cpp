/*
 * Fills a Ledger from a door directory, one kind of SID after the other. ReadLedger first makes
 * sure of the directory, then for each kind reads the active list, streams the used register
 * through a RegisterTally, projects the list from the register's sales and reviews the purchases.
 * A missing file is recorded as not present, while one that exists but cannot be read ends the
 * work with a LedgerFault. On a fault the ledger stays partly filled, so its figures count only
 * when no fault is returned.
 */
#include "door/report/ledger.h"

#include <memory>

#include "sid/sid_list.h"
#include "toolkit/os/dos_file.h"
#include "toolkit/os/file_error.h"
#include "toolkit/os/path_state.h"

namespace {

// Registers are read in pieces of 131072 bytes, so memory use does not follow the file's size.
constexpr std::size_t kBlockSize = 1 << 17;

// Whether the file is there to be read: false when missing, a fault when it cannot be.
std::optional<LedgerFault> Readable(const std::string& path, const std::string& name,
                                    bool& present) {
  PathState state = InspectPath(path);
  present = state.kind != PathKind::kMissing;
  if (!present) return std::nullopt;
  if (state.kind != PathKind::kFile)
    return LedgerFault{name + " is not a plain file", ShellStatus::kNoInput};
  if (!state.readable)
    return LedgerFault{name + " cannot be read by this user", ShellStatus::kNoInput};
  return std::nullopt;
}

std::optional<DoorFile> OpenForReading(const std::string& path, const std::string& name,
                                       std::optional<LedgerFault>& fault) {
  // The file may vanish or change after Readable looked at it, so a failed open is still reported
  // as a fault of its own.
  std::optional<DoorFile> file = DoorFile::TryOpen(path, OpenMode::kRead);
  if (!file) fault = LedgerFault{name + " cannot be opened", ShellStatus::kNoInput};
  return file;
}

LedgerFault ReadFault(const std::string& name, const FileError& error) {
  return {name + " could not be read to its end: " + error.Cause(), ShellStatus::kIoError};
}

std::optional<LedgerFault> ReadActiveList(const std::string& door_dir, const std::string& name,
                                          ActiveListFigures& list) {
  std::string path = DoorFilePath(door_dir, name);
  std::optional<LedgerFault> fault = Readable(path, name, list.present);
  // Without a fault an empty result has two meanings, told apart by list.present: false leaves the
  // figures at zero.
  if (fault || !list.present) return fault;
  std::optional<DoorFile> file = OpenForReading(path, name, fault);
  if (!file) return fault;
  try {
    SidListEntries counts = CountListEntries(*file);
    list.entries = counts.entries;
    list.used = counts.used;
  } catch (const FileError& error) {
    return ReadFault(name, error);
  }
  return std::nullopt;
}

std::optional<LedgerFault> ReadRegister(const std::string& door_dir, const LedgerDates& dates,
                                        KindLedger& kind) {
  const std::string& name = SidFiles(kind.kind).used;
  std::string path = DoorFilePath(door_dir, name);
  std::optional<LedgerFault> fault = Readable(path, name, kind.register_present);
  if (fault || !kind.register_present) return fault;
  std::optional<DoorFile> file = OpenForReading(path, name, fault);
  if (!file) return fault;
  RegisterTally tally(kind.kind, dates);
  // The buffer starts uninitialized; only the bytes that Read reports are passed on.
  auto block = std::make_unique_for_overwrite<char[]>(kBlockSize);
  try {
    // To the end as it is now: a line being appended meanwhile is the torn last line.
    while (std::size_t got = file->Read(block.get(), kBlockSize))
      tally.Feed(std::string_view(block.get(), got));
  } catch (const FileError& error) {
    return ReadFault(name, error);
  }
  // Comes after the last block and before the figures are taken, since only here does the tally
  // learn that no more text follows.
  tally.Finish();
  kind.sales = tally.figures();
  kind.top_callers = tally.callers().Top(kTopCallers);
  kind.untallied = tally.callers().untallied();
  return std::nullopt;
}

}  // namespace

// Kinds are appended to the ledger, so it has to come in with none. The order of the checks
// decides which message a bad directory gets: missing, not a directory, then unreadable.
std::optional<LedgerFault> ReadLedger(const std::string& door_dir, const LedgerDates& dates,
                                      Ledger& ledger) {
  ledger.door_dir = door_dir;
  ledger.dates = dates;
  // Without its trailing "/", a file named as the directory shows as a file.
  PathState state = InspectPath(door_dir.size() > 1 && door_dir.ends_with('/')
                                    ? door_dir.substr(0, door_dir.size() - 1)
                                    : door_dir);
  if (state.kind == PathKind::kMissing)
    return LedgerFault{door_dir + " does not exist", ShellStatus::kNoInput};
  if (state.kind != PathKind::kDirectory)
    return LedgerFault{door_dir + " is not a directory", ShellStatus::kNoInput};
  if (!state.readable)
    return LedgerFault{door_dir + " cannot be read by this user", ShellStatus::kNoInput};
  bool anything = false;
  for (SidKind kind : kSidKinds) {
    // The reference holds only until the next emplace_back may move the elements, so it is not
    // kept beyond this pass.
    KindLedger& entry = ledger.kinds.emplace_back();
    entry.kind = kind;
    if (auto fault = ReadActiveList(door_dir, SidFiles(kind).active, entry.list)) return fault;
    if (auto fault = ReadRegister(door_dir, dates, entry)) return fault;
    // Needs both reads above: the active count from the list and the recent sales from the
    // register. Without a list there is no stock to project.
    if (entry.list.present)
      entry.projection = ProjectList(entry.list.active(), entry.sales.rate_weeks);
    entry.purchases = ReviewPurchases(door_dir, kind);
    if (!entry.purchases.unreadable.empty())
      return LedgerFault{entry.purchases.unreadable + " cannot be read", ShellStatus::kIoError};
    // One file of either kind is enough, even an empty one; presence counts here, not content.
    anything = anything || entry.list.present || entry.register_present;
  }
  if (!anything)
    return LedgerFault{door_dir + " holds no active list and no used register of either kind",
                       ShellStatus::kNoInput};
  return std::nullopt;
}

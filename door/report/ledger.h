#pragma once
// The sysop's ledger of a door directory: for each kind of SID, what is left in the active
// list and what the used register says was sold. Read only: nothing is opened for writing
// and no lock is taken, so a redemption may go on meanwhile.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "door/report/caller_tally.h"
#include "door/report/projection.h"
#include "door/report/register_tally.h"
#include "frame/door_settings.h"
#include "sid/incomplete_purchases.h"
#include "toolkit/run/shell_status.h"

inline constexpr std::size_t kTopCallers = 5;

struct ActiveListFigures {
  bool present = false;
  std::int64_t entries = 0;
  std::int64_t used = 0;  // used markers
  std::int64_t active() const { return entries - used; }
};

struct KindLedger {
  SidKind kind = SidKind::k10;
  ActiveListFigures list;
  bool register_present = false;
  RegisterFigures sales;
  std::vector<CallerCount> top_callers;  // most first, at most kTopCallers
  std::int64_t untallied = 0;            // redemptions of callers beyond the tally's room
  Projection projection;                 // with an active list only
  PurchaseReview purchases;              // those whose upgrade is not known to be complete
};

struct Ledger {
  std::string door_dir;
  LedgerDates dates;
  std::vector<KindLedger> kinds;  // both, $10 first
};

/// Why the ledger could not be read, and the exit status that says so.
struct LedgerFault {
  std::string text;
  ShellStatus status = ShellStatus::kDone;
};

/// Reads the ledger of door_dir (ending in "/"); a fault when the directory or one of its
/// files cannot be read, or when it holds no list or register at all.
std::optional<LedgerFault> ReadLedger(const std::string& door_dir, const LedgerDates& dates,
                                      Ledger& ledger);

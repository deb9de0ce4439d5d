#pragma once
// varora --report: the ledger of a door directory on standard output.

#include <string>

#include "door/report/register_tally.h"
#include "toolkit/run/shell_status.h"

enum class LedgerForm { kText, kJson };

/// Reads the ledger of door_dir (ending in "/") counted against dates and writes it whole,
/// in the form; when it cannot be read, writes only the reason, on standard error. The
/// exit status: 0, 66 when the directory or a file of it cannot be read or holds nothing
/// of the ledger, 74 when a file fails while it is read.
ShellStatus ReportLedger(const std::string& door_dir, const LedgerDates& dates, LedgerForm form);

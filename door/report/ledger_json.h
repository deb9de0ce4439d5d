#pragma once
// The ledger as one JSON object for the sysop's own pages and monitoring; the keys are
// documented in the manual page and stay as they are. Plain ASCII: the caller names'
// characters of code page 437 go out as \u escapes.

#include <string>

#include "door/report/ledger.h"

std::string LedgerJson(const Ledger& ledger);

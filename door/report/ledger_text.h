#pragma once
// The ledger as the sysop reads it: a section for each kind, each line within 80 columns
// (a long door directory aside), names and bars in code page 437.

#include <string>
#include <vector>

#include "door/report/ledger.h"
#include "door/report/weekly_chart.h"

struct LedgerLine {
  std::string text;
  bool heading = false;
};

std::vector<LedgerLine> LedgerText(const Ledger& ledger, ChartBars bars);

#pragma once
// The chart of redemptions a week in the text report.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "door/report/register_tally.h"

enum class ChartBars {
  kBlocks,  // full and half blocks (code page 437, shown as UTF-8 on a UTF-8 terminal)
  kHashes,  // '#' for a terminal of another character set
};

/// A heading, then a row for each week, the oldest first: the week's first day, a bar
/// scaled to the widest week (any week with a redemption shows some bar) and the count.
/// Every line fits 80 columns.
std::vector<std::string> WeeklyChart(const std::array<std::int64_t, kChartWeeks>& weeks,
                                     LedgerDay today, ChartBars bars);

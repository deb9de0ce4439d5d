/*
 * Draws the weekly counts as rows of text. WeeklyChart first finds the largest count and the
 * columns left beside date and number, then Bar scales each week against both.
 */
#include "door/report/weekly_chart.h"

#include <algorithm>

namespace {

constexpr std::size_t kColumns = 80;
constexpr std::string_view kIndent = "  ";
constexpr char kFullBlock = '\xDB';
constexpr char kLeftHalfBlock = '\xDD';

// The bar of count in cells of width at most: in halves with blocks, whole with hashes.
std::string Bar(std::int64_t count, std::int64_t widest, std::int64_t width, ChartBars bars) {
  // Also keeps the division below from a widest of 0, when no week has a redemption.
  if (count == 0) return "";
  std::int64_t steps = bars == ChartBars::kBlocks ? 2 : 1;
  // Rounds to the nearest step, but to no less than one. For 3 of 40 in 60 cells, blocks give 380
  // / 40 = 9 halves, hashes 200 / 40 = 5 cells.
  std::int64_t length = std::max<std::int64_t>(1, (count * width * steps + widest / 2) / widest);
  if (bars == ChartBars::kHashes) return std::string(static_cast<std::size_t>(length), '#');
  std::string bar(static_cast<std::size_t>(length / 2), kFullBlock);
  if (length % 2 != 0) bar += kLeftHalfBlock;
  return bar;
}

}  // namespace

std::vector<std::string> WeeklyChart(const std::array<std::int64_t, kChartWeeks>& weeks,
                                     LedgerDay today, ChartBars bars) {
  std::int64_t widest = *std::max_element(weeks.begin(), weeks.end());
  std::string first_day_shown = ReportDateText(today - 7 * kChartWeeks + 1).value_or("");
  std::vector<std::string> lines{std::string(kIndent) + "week from   redemptions, 7 days each; " +
                                 "the last week ends today"};
  std::size_t label = kIndent.size() + first_day_shown.size() + 2;
  // Leaves room for a space and the largest count after the longest bar.
  std::int64_t width =
      static_cast<std::int64_t>(kColumns - label - 1 - std::to_string(widest).size());
  for (int week = 0; week < kChartWeeks; ++week) {
    // The last row starts at today - 6, the first at today - 83.
    LedgerDay first_day = today - 7 * (kChartWeeks - week) + 1;
    std::int64_t count = weeks[static_cast<std::size_t>(week)];
    std::string bar = Bar(count, widest, width, bars);
    lines.push_back(std::string(kIndent) + ReportDateText(first_day).value_or("") + "  " + bar +
                    (bar.empty() ? "" : " ") + std::to_string(count));
  }
  return lines;
}

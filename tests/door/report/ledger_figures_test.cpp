// The ledger's dates, projection and chart.
#include <gtest/gtest.h>

#include "door/report/ledger_date.h"
#include "door/report/projection.h"
#include "door/report/weekly_chart.h"

namespace {

TEST(LedgerDateTest, TheDoorsDatesWithYearsFrom1980To2079) {
  struct Case {
    const char* text;
    const char* iso;  // nullptr: not a date
  };
  // Years 80 to 99 belong to the 1900s and 00 to 79 to the 2000s, which decides the leap days:
  // 02-29-00 is in 2000 and exists, 02-29-81 is in 1981 and does not.
  for (const Case& c :
       {Case{"12-25-26", "2026-12-25"}, Case{"01-01-80", "1980-01-01"},
        Case{"12-31-79", "2079-12-31"}, Case{"02-29-00", "2000-02-29"},
        Case{"02-29-80", "1980-02-29"}, Case{"02-29-81", nullptr}, Case{"00-10-20", nullptr},
        Case{"04-31-20", nullptr}, Case{"1-1-2020", nullptr}, Case{"01/01/20", nullptr},
        Case{"01-01-2O", nullptr}, Case{"01-01-200", nullptr}}) {
    std::optional<LedgerDay> day = ReadDoorDate(c.text);
    // An assertion, because the comparison below needs a non-null iso whenever a day was read.
    ASSERT_EQ(day.has_value(), c.iso != nullptr) << c.text;
    if (day) {
      EXPECT_EQ(*IsoDateText(*day), c.iso) << c.text;
    }
  }
  EXPECT_EQ(*ReportDateText(*ReadDoorDate("07-04-30")), "07-04-2030");
  EXPECT_EQ(*IsoDateText(FirstOfMonth(*ReadDoorDate("02-29-24"))), "2024-02-01");
  // 8000 * 366 days is about 8016 years, which leads from 2079 to a year of five digits; such a
  // day has no text.
  EXPECT_FALSE(IsoDateText(*ReadDoorDate("12-31-79") + 8000 * 366).has_value());
  EXPECT_EQ(ClockText(23 * 3600 + 59 * 60 + 7), "23:59:07");
}

TEST(ProjectionTest, DaysAtTheRateOfTheLastEightWeeks) {
  struct Case {
    std::int64_t active, sold;
    std::optional<std::int64_t> runs_out, low_list;
    const char* rate;
  };
  // With 56 days of sales as the rate, runs_out is active * 56 / sold rounded up, low_list is the
  // same for the part of active above 15, and the weekly rate is sold / 8. For 16 active and 112
  // sold: 16 * 56 / 112 = 8 days, 1 * 56 / 112 = 0.5 rounded up to 1, and 14 a week. Without sales
  // there is no day to give.
  for (const Case& c :
       {Case{100, 0, std::nullopt, std::nullopt, "0"}, Case{100, 56, 100, 85, "7"},  // one a day
        Case{100, 8, 700, 595, "1"},                                                 // one a week
        Case{1, 3, 19, 0, "0.375"},    // 56 / 3 days, rounded up
        Case{15, 1, 840, 0, "0.125"},  // at the mark already
        Case{0, 9, 0, 0, "1.125"},     // empty
        Case{16, 112, 8, 1, "14"}}) {
    Projection projection = ProjectList(c.active, c.sold);
    SCOPED_TRACE(std::to_string(c.active) + " active, " + std::to_string(c.sold) + " sold");
    EXPECT_EQ(projection.runs_out_in, c.runs_out);
    EXPECT_EQ(projection.low_list_in, c.low_list);
    EXPECT_EQ(WeeklyRateText(c.sold), c.rate);
  }
}

// Columns of a line of code page 437 bytes: one each.
TEST(WeeklyChartTest, BarsScaledToTheWidestWeekWithin80Columns) {
  std::array<std::int64_t, kChartWeeks> weeks{0, 1, 2, 1000000, 3, 0, 0, 0, 0, 0, 999999, 1};
  LedgerDay today = *ReadDoorDate("12-25-26");
  for (ChartBars bars : {ChartBars::kBlocks, ChartBars::kHashes}) {
    std::vector<std::string> lines = WeeklyChart(weeks, today, bars);
    ASSERT_EQ(lines.size(), 1u + kChartWeeks);
    for (const std::string& line : lines)
      EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(lines[1], "  10-03-2026  0");
    // One sale against a million is far less than a cell, yet it still gets the smallest mark, so
    // it differs from a week of 0.
    EXPECT_EQ(lines[12], bars == ChartBars::kBlocks ? "  12-19-2026  \xDD 1" : "  12-19-2026  # 1");
    EXPECT_EQ(lines[4].size(), 80u);  // the widest week fills the line
    EXPECT_TRUE(lines[4].ends_with(" 1000000"));
    char cell = bars == ChartBars::kBlocks ? '\xDB' : '#';
    EXPECT_EQ(lines[4].substr(14, 4), std::string(4, cell));
    // The bar starts at column 14 and the count with its blank takes 8, which leaves 80 - 14 - 8 =
    // 58 cells.
    EXPECT_EQ(lines[4].find_first_not_of(std::string{cell, '\xDD'}, 14), 80u - 8);
  }
  // With every week at 0 there is no widest week to scale by; the rows still come out, with a bare
  // 0.
  std::vector<std::string> none = WeeklyChart({}, today, ChartBars::kBlocks);
  EXPECT_EQ(none[12], "  12-19-2026  0");
}

}  // namespace

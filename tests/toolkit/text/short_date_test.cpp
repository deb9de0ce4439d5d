/*
 * Checks reading, writing and day arithmetic of short dates. Reading takes 75 as 2075 but 80 as
 * 1980, and writing turns a date after 30 December 2069 into that day, so the two directions do
 * not always give the same text back.
 */
#include "toolkit/text/short_date.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortDateTest, OneTwoDigitYearRuleForReadingAndWriting) {
  struct Case {
    const char* text;
    std::optional<ShortDate> read;
    const char* written;  // the date read, written back
  };
  // Month and day need two digits, both separators must match, and the year has two or four
  // digits. Texts that do not read have no written form.
  const Case cases[] = {
      {"06-01-10", ShortDate{2010, 6, 1}, "06-01-10"},
      {"06/01/69", ShortDate{2069, 6, 1}, "06-01-69"},
      {"01-01-80", ShortDate{1980, 1, 1}, "01-01-80"},  // 80-99 are 19xx
      {"12/31/99", ShortDate{1999, 12, 31}, "12-31-99"},
      {"01-01-75", ShortDate{2075, 1, 1}, "12-30-69"},  // never written past 2069
      {"01-01-70", ShortDate{2070, 1, 1}, "12-30-69"},  // (Synchronet: 70-99 are 19xx)
      {"06-01-2010", ShortDate{2010, 6, 1}, "06-01-10"},
      {"06-01-2075", ShortDate{2075, 6, 1}, "12-30-69"},  // never written past 2069
      {"12-31-69", ShortDate{2069, 12, 31}, "12-30-69"},  // Synchronet's "no expiry"
      {"13-01-10", std::nullopt, nullptr},
      {"06-32-10", std::nullopt, nullptr},
      {"06-01/10", std::nullopt, nullptr},
      {"6-1-10", std::nullopt, nullptr},
      {"06-01-1X", std::nullopt, nullptr},
      {"06-01-100", std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    std::optional<ShortDate> read = ReadShortDate(c.text);
    EXPECT_EQ(read, c.read) << c.text;
    if (read && c.written) {
      EXPECT_EQ(ShortDateText(*read), c.written) << c.text;
    }
  }
}

TEST(ShortDateTest, DaysByTheCalendar) {
  // 2024 is a leap year; 2100 is not, as a century year not divisible by 400.
  EXPECT_EQ(AddDays({2024, 2, 28}, 1), (ShortDate{2024, 2, 29}));
  EXPECT_EQ(AddDays({2100, 2, 28}, 1), (ShortDate{2100, 3, 1}));
  EXPECT_EQ(AddDays({1999, 12, 15}, 30), (ShortDate{2000, 1, 14}));
  EXPECT_EQ(AddDays({2026, 12, 25}, -365), (ShortDate{2025, 12, 25}));
  // Adding no days still normalises: February 2026 has 28 days, so the 31st becomes 3 March.
  EXPECT_EQ(AddDays({2026, 2, 31}, 0), (ShortDate{2026, 3, 3}));
  EXPECT_EQ(ShortDateText({2026, 12, 25}, '/'), "12/25/26");
}

}  // namespace

#include "sid/sub_date.h"

#include <gtest/gtest.h>

#include "toolkit/text/text.h"

namespace {

TEST(AddDaysToDateTest, DayArithmetic) {
  struct Case {
    std::string date;
    std::uint16_t days;
    std::string expected;
  };
  const Case cases[] = {
      {"02-28-00", 1, "02-29-00"},  // 2000 is a leap year, 2100 would not be
      {"02-28-01", 1, "03-01-01"},          {"02-28-96", 1, "02-29-96"},
      {"06-01-10", 30, "07-01-10"},         {"12-15-99", 30, "01-14-00"},  // 1999 to 2000
      {"01-10-94", 30, "02-09-94"},  // the arithmetic alone: a past date counts from itself
      {"12-31-10", 1, "01-01-11"},          {"03-01-04", 0, "03-01-04"},
      {"12-01-69", 20, "12-21-69"},         {"12-01-69", 40, "12-30-69"},  // none after 2069
      {"06-01-10", 65535, "12-30-69"},       // a day count of -1 in the configuration
      {"06-01-10", 65536 - 30, "12-30-69"},  // and of -30
      {"06-01-10  ", 30, "07-01-10"},        // trailing blanks do not count
      {" 6-01-10", 30, "07-01-10"},          // leading blanks of a part are skipped
      {"+6-01-10", 30, "07-01-10"},          // parts read by the door's number rule
      {"06/01/10", 30, "07-01-10"},          // separators are not checked
      {"06-01-1X", 30, "07-01-00"},          // a part that is not a number counts as 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(AddDaysToDate(c.date, c.days), c.expected) << c.date << " + " << c.days;
}

// A renewal counts from today when the subscription has lapsed (or was never set), and on
// from the date while it runs.
TEST(ExtendedSubDateTest, FromTodayOnceLapsed) {
  std::string today = DateStr();
  std::string ahead = AddDaysToDate(today, 100);
  struct Case {
    std::string date, expected;
  };
  const Case cases[] = {
      {"01-01-25", AddDaysToDate(today, 90)},  // lapsed: the days from today
      {"", AddDaysToDate(today, 90)},          // none yet
      {"13-01-25", AddDaysToDate(today, 90)},  // no date
      {today, AddDaysToDate(today, 90)},       // runs out today
      {ahead, AddDaysToDate(today, 190)},      // still running: extended
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExtendedSubDate(c.date, 90), c.expected) << "'" << c.date << "'";
}

TEST(AddDaysToDateTest, ShortDateStandsForToday) {
  for (std::string_view date : {"", "6-1-10", "06-01-1 "}) {
    std::string before = AddDaysToDate(DateStr(), 30);
    std::string got = AddDaysToDate(date, 30);
    std::string after = AddDaysToDate(DateStr(), 30);  // in case the day turned meanwhile
    EXPECT_TRUE(got == before || got == after) << "'" << date << "' gave " << got;
  }
}

}  // namespace

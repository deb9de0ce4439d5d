/*
 * Turns the door's dates into day numbers and day numbers into the text of the reports. Reading
 * checks the form, then the digits, then the calendar, and gives nothing at the first failure.
 * Writing goes back through Civil, after a range check that keeps the year within four digits.
 */
#include "door/report/ledger_date.h"

#include <chrono>

#include "toolkit/text/short_date.h"

namespace {

using std::chrono::day;
using std::chrono::days;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

// Far enough for any list the door could hold, and within what the calendar types keep.
constexpr LedgerDay kLastDay = 2932896;  // 9999-12-31

int Digit(char c) {
  // The -1 lets TwoDigits tell a wrong character from the digit 0.
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

// The two digits at text[at] as a number; -1 when either is not a digit.
int TwoDigits(std::string_view text, std::size_t at) {
  int high = Digit(text[at]), low = Digit(text[at + 1]);
  return high < 0 || low < 0 ? -1 : high * 10 + low;
}

year_month_day Civil(LedgerDay number) {
  return year_month_day{sys_days{days{number}}};
}

std::string Padded(unsigned value, std::size_t width) {
  std::string text = std::to_string(value);
  // Pads but never cuts: 7 in width 2 becomes "07", while a longer number keeps its digits.
  return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
}

}  // namespace

std::optional<LedgerDay> ReadDoorDate(std::string_view text) {
  // The length is tested first, as the fixed positions read below exist only in a text of eight
  // characters.
  if (text.size() != 8 || text[2] != '-' || text[5] != '-') return std::nullopt;
  int mm = TwoDigits(text, 0), dd = TwoDigits(text, 3), yy = TwoDigits(text, 6);
  if (mm < 0 || dd < 0 || yy < 0) return std::nullopt;
  year_month_day date{year{FullYear(yy)}, month{static_cast<unsigned>(mm)},
                      day{static_cast<unsigned>(dd)}};
  // Refuses what the digits alone let through, such as month 13 or "02-30-99". "01-01-80" passes
  // and gives 3652.
  if (!date.ok()) return std::nullopt;
  return sys_days{date}.time_since_epoch().count();
}

LedgerDay FirstOfMonth(LedgerDay number) {
  year_month_day date = Civil(number);
  return sys_days{date.year() / date.month() / 1}.time_since_epoch().count();
}

std::optional<std::string> ReportDateText(LedgerDay number) {
  // Days before 1970 give nothing either, besides those past the last day.
  if (number < 0 || number > kLastDay) return std::nullopt;
  year_month_day date = Civil(number);
  return Padded(static_cast<unsigned>(date.month()), 2) + "-" +
         Padded(static_cast<unsigned>(date.day()), 2) + "-" +
         Padded(static_cast<unsigned>(static_cast<int>(date.year())), 4);
}

std::optional<std::string> IsoDateText(LedgerDay number) {
  if (number < 0 || number > kLastDay) return std::nullopt;
  year_month_day date = Civil(number);
  return Padded(static_cast<unsigned>(static_cast<int>(date.year())), 4) + "-" +
         Padded(static_cast<unsigned>(date.month()), 2) + "-" +
         Padded(static_cast<unsigned>(date.day()), 2);
}

// Expects a second that is not negative, since the parts are cast to unsigned. 45296 gives
// "12:34:56".
std::string ClockText(int second) {
  return Padded(static_cast<unsigned>(second / 3600), 2) + ":" +
         Padded(static_cast<unsigned>(second / 60 % 60), 2) + ":" +
         Padded(static_cast<unsigned>(second % 60), 2);
}

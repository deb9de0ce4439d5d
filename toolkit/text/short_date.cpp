/*
 * Reads, shifts and writes calendar dates with short years. Reading widens the year to its full
 * century, so dates compare and count correctly, and writing drops the century again after capping
 * the date.
 */
#include "toolkit/text/short_date.h"

#include <algorithm>
#include <chrono>

namespace {

// Gives -1 when the text ends early or holds a non-digit, so callers need no length check of their
// own.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::string TwoDigits(int value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

int FullYear(int two_digits) {
  return two_digits + (two_digits >= 80 ? 1900 : 2000);
}

std::optional<ShortDate> ReadShortDate(std::string_view text) {
  if (text.size() < 8 || (text[2] != '/' && text[2] != '-') || text[5] != text[2])
    return std::nullopt;
  ShortDate date;
  date.month = Digits(text, 0, 2);
  date.day = Digits(text, 3, 2);
  int year = Digits(text, 6, 2);
  // Four digits are tried first, or "01-02-1999" would be taken for year 19. A three-digit year
  // such as "01-02-199" fails both branches.
  if (int long_year = Digits(text, 6, 4); long_year >= 0 && text.size() >= 10)
    date.year = long_year;
  else if (year >= 0 && (text.size() == 8 || text[8] < '0' || text[8] > '9'))
    date.year = FullYear(year);
  else
    return std::nullopt;
  // The day is not checked against the month, so 02-31 passes; AddDays copes with it.
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return std::nullopt;
  return date;
}

ShortDate AddDays(const ShortDate& date, std::int64_t days) {
  using namespace std::chrono;
  // A day past the month's end (02-31) counts on into the next month, as day numbers do.
  sys_days start = sys_days(year(date.year) / month(static_cast<unsigned>(date.month)) / 1) +
                   std::chrono::days(date.day - 1);
  // For 02-31-2023 the start is February 1 plus 30 days, so adding 0 days gives March 3.
  year_month_day end(start + std::chrono::days(days));
  return {static_cast<int>(end.year()), static_cast<int>(static_cast<unsigned>(end.month())),
          static_cast<int>(static_cast<unsigned>(end.day()))};
}

std::string ShortDateText(const ShortDate& date, char separator) {
  // Dates compare by year, month, then day, the order of the fields. 2070-01-01 is therefore
  // written as "12-30-69".
  ShortDate written = std::min(date, kLastWrittenDate);
  return TwoDigits(written.month) + separator + TwoDigits(written.day) + separator +
         TwoDigits(written.year);
}

#include "sid/sub_date.h"

#include "toolkit/text/number_rule.h"
#include "toolkit/text/text.h"

namespace {

constexpr std::int64_t kDayNumberBase = 1721119;

std::int64_t DayNumber(std::int64_t month, std::int64_t day, std::int64_t year) {
  std::int64_t m = month > 2 ? month - 3 : month + 9;
  std::int64_t y = month > 2 ? year : year - 1;
  std::int64_t c = y / 100;
  std::int64_t a = y % 100;
  return (146097 * c) / 4 + (1461 * a) / 4 + (153 * m + 2) / 5 + day + kDayNumberBase;
}

std::string TwoDigits(std::int64_t value) {
  value %= 100;
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

std::string DateOfDayNumber(std::int64_t number) {
  std::int64_t j = number - kDayNumberBase;
  std::int64_t t = 4 * j - 1;
  std::int64_t y = t / 146097;
  std::int64_t d = (t % 146097) / 4;
  t = 4 * d + 3;
  std::int64_t a = t / 1461;
  d = ((t % 1461) + 4) / 4;
  t = 5 * d - 3;
  std::int64_t m = t / 153;
  std::int64_t day = ((t % 153) + 5) / 5;
  std::int64_t year = 100 * y + a;
  std::int64_t month = m < 10 ? m + 3 : m - 9;
  if (m >= 10) ++year;
  return TwoDigits(month) + "-" + TwoDigits(day) + "-" + TwoDigits(year);
}

}  // namespace

std::string AddDaysToDate(std::string_view date, std::uint16_t days) {
  std::string base = TrimTrailing(date);
  if (base.size() < 8) base = DateStr();
  // Each part is read by the door's number rule: not a number reads as 0.
  std::int64_t number = DayNumber(ReadNumber(base.substr(0, 2)), ReadNumber(base.substr(3, 2)),
                                  2000 + std::int64_t{ReadNumber(base.substr(6, 2))});
  return DateOfDayNumber(number + days);
}

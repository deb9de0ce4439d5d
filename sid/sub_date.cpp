/*
 * Moves a date text forward by days, by way of a parsed ShortDate; a text that gives no date falls
 * back to today instead of failing.
 */
#include "sid/sub_date.h"

#include <algorithm>
#include <optional>

#include "toolkit/text/number_rule.h"
#include "toolkit/text/short_date.h"
#include "toolkit/text/text.h"

namespace {

ShortDate Today() {
  return *ReadShortDate(DateStr());
}

// The date as the record holds it, each part read by the door's number rule.
std::optional<ShortDate> RecordDate(std::string_view text) {
  std::string date = TrimTrailing(text);
  // The fixed cuts at 0, 3 and 6 need eight characters; anything after them is ignored.
  if (date.size() < 8) return std::nullopt;
  int year = ReadNumber(date.substr(6, 2));
  ShortDate read{FullYear(year), ReadNumber(date.substr(0, 2)), ReadNumber(date.substr(3, 2))};
  if (year < 0 || read.month < 1 || read.month > 12 || read.day < 1 || read.day > 31)
    return std::nullopt;
  return read;
}

}  // namespace

std::string AddDaysToDate(std::string_view date, std::uint16_t days) {
  return ShortDateText(AddDays(RecordDate(date).value_or(Today()), days));
}

std::string ExtendedSubDate(std::string_view date, std::uint16_t days) {
  // Read once, so the fallback and the lower bound are the same day even across midnight.
  ShortDate today = Today();
  // With 30 days bought, an expiry 10 days ahead moves to 40 days from today, a past one to 30.
  return ShortDateText(AddDays(std::max(RecordDate(date).value_or(today), today), days));
}

#pragma once
// Dates as the boards write them, with two-digit years: "MM-DD-YY" ("/" between the parts on
// some boards, four year digits on a few). One rule for every date the door reads (drop
// files, EXITINFO.BBS, the registers): the two-digit years 80 to 99 are 1980 to 1999, 00
// to 79 are 2000 to 2079. Synchronet reads 70 to 99 as 19xx, so no date after 2069 is ever
// written: one the board would read in another century.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ShortDate {
  int year = 2000;  // with its century
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  auto operator<=>(const ShortDate&) const = default;
};

/// The last date the door writes: Synchronet writes 12-31-69 for an account that never
/// expires (west of UTC), and reads any later two-digit year as 19xx.
inline constexpr ShortDate kLastWrittenDate{2069, 12, 30};

/// The year of a two-digit year (0-99) by the rule above.
int FullYear(int two_digits);
/// "MM-DD-YY" or "MM/DD/YY", or with four year digits, the parts as digits; nothing when the
/// text is no such date (a month or day out of range included).
std::optional<ShortDate> ReadShortDate(std::string_view text);
/// The date days after date (before it for a negative count), by the calendar.
ShortDate AddDays(const ShortDate& date, std::int64_t days);
/// "MM-DD-YY" (with separator between the parts), after kLastWrittenDate the latter.
std::string ShortDateText(const ShortDate& date, char separator = '-');

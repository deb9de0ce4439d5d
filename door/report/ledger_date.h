#pragma once
// door/report/: varora --report, the sysop's ledger of SID sales, read from the lists and
// the used registers without changing anything.
// The ledger's dates: days counted from 1970-01-01, read from the door's "MM-DD-YY".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// A date as a day number (1970-01-01 is 0).
using LedgerDay = std::int64_t;

/// The door's "MM-DD-YY" (exactly eight characters), the year read by the door's one
/// two-digit-year rule (FullYear: 1980 to 2079); none
/// when it is not a date of the calendar.
std::optional<LedgerDay> ReadDoorDate(std::string_view text);
/// The first day of the month of day.
LedgerDay FirstOfMonth(LedgerDay day);
/// "MM-DD-YYYY", the form of the text report; none past the year 9999.
std::optional<std::string> ReportDateText(LedgerDay day);
/// "YYYY-MM-DD", the form of the JSON report; none past the year 9999.
std::optional<std::string> IsoDateText(LedgerDay day);
/// "HH:MM:SS" of a second of the day.
std::string ClockText(int second);

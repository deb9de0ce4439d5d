#pragma once
// The date arithmetic of the subscription extension.

#include <cstdint>
#include <string>
#include <string_view>

/// The "MM-DD-YY" text of date plus days, counted through day numbers with the year taken
/// as 2000 + YY (so the year wraps at the end of the century). A date shorter than eight
/// characters without its trailing blanks stands for today; a part that is not a number
/// counts as 0; neither separators nor ranges are checked.
std::string AddDaysToDate(std::string_view date, std::uint16_t days);

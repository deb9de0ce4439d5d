#pragma once
// The date arithmetic of the subscription extension.

#include <cstdint>
#include <string>
#include <string_view>

/// The "MM-DD-YY" text of date plus days, the year read and written by the door's one
/// two-digit-year rule (toolkit/text/short_date.h). The parts are read by the door's
/// number rule (a part that is not a number counts as 0) and separators are not checked;
/// a date shorter than eight characters without its trailing blanks, or with a month or
/// day out of range, stands for today.
std::string AddDaysToDate(std::string_view date, std::uint16_t days);

/// The subscription date after a redemption of days: counted on from the caller's date
/// while that is today or later, from today when it is past, empty or no date, so a
/// lapsed subscriber who renews gets the whole days bought.
std::string ExtendedSubDate(std::string_view date, std::uint16_t days);

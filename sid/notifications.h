#pragma once
// What the door posts to the board's Hudson message base.

#include <cstdint>
#include <string_view>

/// The thank-you to the caller and the report to the sysop of the redeemed sid, then the
/// log line.
void PostThanksMessages(std::int16_t board, std::string_view sid);
/// The warning to the sysop that the active list of the kind being redeemed ("$10.00")
/// is down to active numbers.
void PostLowListMessage(std::int16_t board, std::string_view amount, std::int64_t active);
/// The report to the sysop that the caller entered count invalid SIDs today, the last one
/// sid, and that the call was ended.
void PostInvalidSidsMessage(std::int16_t board, int count, std::string_view sid);

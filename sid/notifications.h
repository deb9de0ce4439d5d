#pragma once
// What the door posts to the board's Hudson message base.

#include <cstdint>

/// The thank-you to the caller and the report to the sysop, then the log line.
void PostThanksMessages(std::int16_t board);
/// The warning to the sysop that the active list of the kind being redeemed runs low.
void PostLowListMessage(std::int16_t board);

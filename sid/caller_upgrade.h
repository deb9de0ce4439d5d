#pragma once
// Turns a redeemed SID into the privileges the sysop configured for its kind, in the
// caller record and in EXITINFO.BBS.

#include <cstdint>
#include <string_view>

#include "frame/door_settings.h"
#include "sid/sid_list.h"

/// Credits, security level, group, subscription date and flags of the kind, handed to the
/// board, then the thank-you messages for the redeemed sid (notify on and board above 0) and
/// ValidatedBox, or ValidatedLaterBox when the write-back or the hook failed. Each step is
/// noted in the completion record under the register line written at registered. Under /U,
/// or when the upgrade would reach no board (UpgradeReachesNoBoard), nothing changes: the
/// log lines and ValidatedLaterBox only. True when the caller record was written.
bool UpgradeCallerRecord(SidKind kind, std::string_view sid, const RegisterStamp& registered,
                         bool notify, std::int16_t board);
/// Sets the subscription date of the record held in memory to date extended by days
/// (ExtendedSubDate: from today when date is past or no date).
void ExtendSubDate(std::string_view date, std::uint16_t days);

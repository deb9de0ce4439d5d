#pragma once
// sid/: the redemption of a SID: lists and kinds, the caller's upgrade and its dates, the
// hand-over to the board, notices and message-base notifications.

#include <cstdint>

#include "frame/door_settings.h"

/// How a redemption ended.
enum class RedeemEnd {
  kQuit,         // the caller quit at the prompt
  kChecked,      // the SID was checked: validated or invalid
  kListMissing,  // the active list is missing or refused (shown and logged): the call ends
  // The caller's invalid SIDs of the day reached the limit (shown, logged and reported): the
  // call ends.
  kTooManyInvalid,
};

/// The active count at or below which each redemption warns that the list runs low.
inline constexpr std::int64_t kLowListCount = 15;

struct Redemption {
  RedeemEnd end = RedeemEnd::kQuit;
  bool record_updated = false;  // the caller record was written
};

/// Asks the caller for a SID of the kind, looks it up, marks and registers it, and upgrades
/// the caller's record on a match.
Redemption RedeemSid(SidKind kind, bool notify, std::int16_t board);

#pragma once

#include <cstdint>

#include "door/door_state.h"

/// Asks the caller for a SID of the kind, looks it up, marks and registers it, and upgrades
/// the caller's record on a match.
void RedeemSid(SidKind kind, bool notify, std::int16_t board);

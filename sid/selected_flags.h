#pragma once
// The user flags a redemption turns on, as the sysop configured them per kind and letter.

#include "frame/door_settings.h"

/// Logs and turns on, in the caller record held in memory, the configured flags of the
/// kind being redeemed.
void SetSelectedFlags(SidKind kind);

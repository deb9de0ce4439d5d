#pragma once
// The user flags a redemption turns on, as the sysop configured them per kind and letter.

#include <string_view>
#include <vector>

#include "sid/door_settings.h"

/// The flags (1-8) a configured flag string turns on for its letter: each digit 1 to 8,
/// in order, repeats included. A string of fewer than two characters turns on none; the
/// digit 0 and every other character are ignored.
std::vector<int> FlagsOfString(std::string_view text);

/// Logs and turns on, in the caller record held in memory, the configured flags of the
/// kind being redeemed.
void SetSelectedFlags(SidKind kind);

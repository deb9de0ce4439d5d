#pragma once
// The redemption's pass over an active list.

#include <cstdint>
#include <string_view>

#include "door/door_state.h"

struct ActiveListScan {
  bool list_found = false;   // false: the active list was not there when the scan began
  std::int64_t matches = 0;  // lines that held the SID, now the used marker
  std::int64_t active = 0;   // lines that were not the used marker, the matches included
};

/// Under the kind's lock: copies the active list into its scratch copy with every entry
/// equal to sid replaced by the used marker, registers and logs each match, and puts the
/// copy in place of the list. Every entry is cut to seven characters on the way.
ActiveListScan MarkSidUsed(SidKind kind, std::string_view sid, std::string_view caller);
/// Deletes a scratch copy left by an interrupted scan, under the kind's lock.
void DeleteLeftoverScratch(SidKind kind);

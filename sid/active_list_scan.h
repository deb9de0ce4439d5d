#pragma once
// The redemption's pass over an active list.

#include <cstdint>
#include <string_view>

#include "frame/door_settings.h"
#include "sid/sid_list.h"

struct ActiveListScan {
  bool list_found = false;   // false: the active list was not there when the scan began
  std::int64_t matches = 0;  // lines that held the SID, now the used marker
  std::int64_t active = 0;   // lines that were not the used marker, the matches included
  RegisterStamp registered;  // when the matches were registered
};

/// Passes over the list, then under the kind's lock confirms what the pass found (or passes
/// over the list again when it changed meanwhile) and marks every entry equal to sid used,
/// registering each match (flushed) before the list changes, and logs them. A list in the door's
/// form (every line seven characters and CR LF) with one match whose seven bytes lie in one sector
/// has that entry overwritten with the used marker in place and flushed; one with no match is left
/// as it is. Any other list is copied into its scratch copy with every match marked and
/// every entry cut to seven characters, and the copy takes its place. Either way the list
/// ends up with the same bytes.
ActiveListScan MarkSidUsed(SidKind kind, std::string_view sid, std::string_view caller);
/// Deletes a scratch copy left by an interrupted scan, under the kind's lock.
void DeleteLeftoverScratch(SidKind kind);

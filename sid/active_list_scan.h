#pragma once
// The redemption's pass over an active list.

#include <cstdint>
#include <string_view>

#include "frame/door_settings.h"
#include "sid/sid_list.h"

struct ActiveListScan {
  bool list_found = false;   // false: the active list was not there when the scan began
  bool refused = false;      // the list is not single-byte text: left as it is, and logged
  std::int64_t matches = 0;  // lines that held the SID, now the used marker
  std::int64_t active = 0;   // entries that were not the used marker, the matches included
  RegisterStamp registered;  // when the matches were registered
};

/// Passes over the list, then under the kind's lock confirms what the pass found (or passes
/// over the list again when it changed meanwhile) and marks every entry equal to sid used,
/// registering each match (flushed) before the list changes, and logs them. An entry is a
/// line trimmed of its blanks (SidListReader::ScanList): a matching line's text becomes the
/// used marker, and every other byte of the list stays as it is. A list with a byte-order
/// mark or NUL bytes is refused and logged. One match of seven characters whose bytes lie in
/// one sector is overwritten in place and flushed; more, or longer ones, are marked in a
/// copy that takes the list's place; a list without a match is not written.
ActiveListScan MarkSidUsed(SidKind kind, std::string_view sid, std::string_view caller);
/// Deletes a scratch copy left by an interrupted scan, under the kind's lock.
void DeleteLeftoverScratch(SidKind kind);

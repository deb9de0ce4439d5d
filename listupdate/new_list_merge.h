#pragma once
// Merging one kind's new vendor list into its active list.

#include <string>

#include "frame/door_settings.h"

/// The path of the kind's new vendor list in the door directory, or empty when none is
/// configured or no file of that name exists.
std::string NewListPath(SidKind kind);

/// What became of a vendor list.
struct MergeResult {
  bool merged = false;
  std::string refusal;  // when not merged: why, as the log says it
};

/// Merges the kind's new vendor list (which exists) into its active list under the kind's
/// cross-node lock, logging each step: the merged list is built and flushed to disk first,
/// then the old active list becomes the backup and the merged list the active list, so
/// an active list of the kind exists at every moment. A vendor list that is not text is
/// not merged (the log says where); its SIDs that the kind's used register names are not
/// added (the log counts them); a missing active list or a file that cannot be read or
/// written ends the run before anything is deleted.
MergeResult MergeNewList(SidKind kind);

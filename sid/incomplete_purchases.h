#pragma once
// The purchases whose upgrade is not known to have reached the board: the register lines
// of a kind that its completion record follows and has no completion for. Read only, for
// varora --check, --pending and --report.

#include <cstdint>
#include <string>
#include <vector>

#include "frame/door_settings.h"

struct IncompletePurchase {
  SidKind kind = SidKind::k10;
  std::string sid;
  std::string caller;  // control bytes as "?"
  std::string date;    // MM-DD-YY
  std::string time;    // HH:MM:SS
  /// What is missing of record, write-back and hook, each with how it stands:
  /// "write-back (failed: ...; done again at the caller's next call), hook (not known)".
  std::string missing;
};

struct PurchaseReview {
  bool followed = false;       // the completion record exists
  std::string unreadable;      // the name of a file that cannot be read, else empty
  std::int64_t purchases = 0;  // register entries followed
  std::vector<IncompletePurchase> incomplete;
};

/// The kind's purchases in the door directory dir, changing nothing.
PurchaseReview ReviewPurchases(const std::string& dir, SidKind kind);

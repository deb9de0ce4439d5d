/*
 * Reports how many purchases of one kind the completion record follows and which of them lack a
 * completion. ReviewPurchases gathers the facts; an unreadable file is a problem and a record not
 * yet made is normal.
 */
#include "door/check/sections.h"
#include "sid/incomplete_purchases.h"
#include "sid/sid_list.h"

void CheckPurchases(CheckReport& report, const DoorSettings& settings, SidKind kind) {
  const SidFileNames& names = SidFiles(kind);
  PurchaseReview review = ReviewPurchases(settings.door_dir, kind);
  if (!review.unreadable.empty()) {
    report.Problem(review.unreadable + " cannot be read by this user");
    return;
  }
  if (!review.followed) {
    report.Item("completion record " + names.done,
                "not there yet: the first caller at the SID prompt makes it");
    return;
  }
  report.Item("completion record " + names.done,
              std::to_string(review.purchases) + " purchases followed, " +
                  std::to_string(review.incomplete.size()) + " without completion");
  // Incomplete purchases are warnings, so the check can still end with "ready" while some are
  // listed.
  for (const IncompletePurchase& purchase : review.incomplete)
    report.Warning("SID " + purchase.sid + " of " + purchase.caller + " on " + purchase.date +
                   " at " + purchase.time + " lacks " + purchase.missing);
}

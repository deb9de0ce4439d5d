/*
 * Checks that the door directory can be read, then reviews the purchases of each kind and prints
 * the incomplete ones as they are found. The exit status tells a script whether there were any.
 */
#include "door/shell/pending_purchases.h"

#include "frame/door_settings.h"
#include "sid/incomplete_purchases.h"
#include "toolkit/console/shell_terminal.h"
#include "toolkit/os/path_state.h"

namespace {}  // namespace

ShellStatus ListPendingPurchases() {
  const std::string& dir = Settings().door_dir;
  PathState state = InspectPath(dir);
  if (state.kind != PathKind::kDirectory || !state.readable) {
    ShellErrorLn("varora: " + dir + " is not a directory this user can read");
    return ShellStatus::kNoInput;
  }
  bool listed = false;
  for (SidKind kind : kSidKinds) {
    PurchaseReview review = ReviewPurchases(dir, kind);
    // Rows of an earlier kind may be printed already, so only the status shows that the list
    // stopped short.
    if (!review.unreadable.empty()) {
      ShellErrorLn("varora: " + review.unreadable + " cannot be read by this user");
      return ShellStatus::kNoInput;
    }
    for (const IncompletePurchase& p : review.incomplete) {
      ShellWriteFields(
          {p.sid, kind == SidKind::k10 ? "10" : "25", p.caller, p.date + " " + p.time, p.missing});
      listed = true;
    }
  }
  return listed ? ShellStatus::kNotDone : ShellStatus::kDone;
}

/*
 * Compares a kind's register file with its completion record and lists the followed purchases that
 * have no completion. The record is read first: if it is unreadable or absent, the register is not
 * opened. Otherwise the register entries are looked up by sid and stamp, and an incomplete one
 * gets a text put together from the step states noted for it.
 */
#include "sid/incomplete_purchases.h"

#include "sid/purchase_record.h"
#include "sid/register_entries.h"
#include "sid/sid_kind.h"
#include "toolkit/door_toolkit.h"

namespace {

// Empty for a step that is done or not due, which is how Missing knows to leave it out.
std::string StepStanding(PurchaseStep step, const PurchaseState& state) {
  std::string name(StepName(step));
  const std::string& reason = state.reasons[static_cast<std::size_t>(step)];
  switch (state.Step(step)) {
    case StepState::kDue:
      return name + " (not known)";
    case StepState::kFailedAgain:
      return name + " (failed: " + reason + "; done again at the caller's next call)";
    case StepState::kFailed:
      return name + " (failed: " + reason + ")";
    case StepState::kNotDue:
    case StepState::kDone:
      break;
  }
  return "";
}

std::string Missing(const PurchaseState* state) {
  // Nothing noted after the register line: the call ended before the upgrade began, or
  // its first note could not be written.
  if (!state) return "record, write-back and hook (nothing noted after the register line)";
  std::string missing;
  for (PurchaseStep step : kPurchaseSteps)
    if (std::string standing = StepStanding(step, *state); !standing.empty())
      missing += (missing.empty() ? "" : ", ") + standing;
  // All steps can stand done while the purchase is still listed, since it is the record's complete
  // set that takes a purchase off the list, not the step states.
  return missing.empty() ? "the completion (every step done)" : missing;
}

}  // namespace

PurchaseReview ReviewPurchases(const std::string& dir, SidKind kind) {
  const SidFileNames& files = SidFiles(kind);
  PurchaseReview review;
  CompletionRecord record = ReadCompletionRecord(DoorFilePath(dir, files.done));
  if (!record.readable) {
    review.unreadable = files.done;
    return review;
  }
  review.followed = record.exists;
  if (!record.exists) return review;
  std::int64_t entry = 0;
  bool read = ForEachRegisterEntry(DoorFilePath(dir, files.used), [&](const RegisterEntry& line) {
    // Entries count from 0, skipped ones included: with followed_from 3, entries 0 to 2 are passed
    // over and the fourth is the first one reviewed.
    if (entry++ < record.followed_from) return;
    ++review.purchases;
    PurchaseKey key{line.sid, line.stamp};
    if (record.complete.contains(key)) return;
    auto found = record.purchases.find(key);
    const PurchaseState* state = found == record.purchases.end() ? nullptr : &found->second;
    review.incomplete.push_back(
        {kind, line.sid, FieldText(line.caller), line.stamp.date, line.stamp.time, Missing(state)});
  });
  // What was gathered stays in the result, so unreadable has to be looked at before the list and
  // the count are taken as whole.
  if (!read) review.unreadable = files.used;
  return review;
}

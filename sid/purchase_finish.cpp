/*
 * Does again, in the caller's present call, the write-backs and hooks of earlier purchases that
 * failed and were noted for another try. FinishPurchasesOfCaller looks for them without a lock,
 * then reads again under the kind's list lock and claims the steps, which keeps another node from
 * doing the same ones. Finish runs the claimed steps after the lock is released. It works from the
 * values stored with the purchase, so settings changed since then do not alter what was bought.
 */
#include "sid/purchase_finish.h"

#include "frame/activity_log.h"
#include "sid/purchase_record.h"
#include "sid/redemption_hook.h"
#include "sid/upgrade_hand_over.h"
#include "toolkit/board/flag_letters.h"
#include "toolkit/door_toolkit.h"

namespace {

struct Unfinished {
  PurchaseKey key;
  PurchaseState state;
  // The steps this call means to do. Failed claims are taken out, so it can end up empty, and the
  // purchase is then passed over.
  std::vector<PurchaseStep> again;
};

// A name that is not there and one stored with an empty value look the same to the caller.
std::string ValueOf(const HookValues& values, std::string_view name) {
  for (const auto& [key, value] : values)
    if (key == name) return value;
  return "";
}

// The steps of a purchase this call can do again.
std::vector<PurchaseStep> StepsToDoAgain(const PurchaseState& state) {
  // A write-back is taken up only when this call has the same kind of drop file as the one noted,
  // and a hook only when one is set now. Otherwise the step stays as noted for a later call.
  std::vector<PurchaseStep> again;
  if (state.Step(PurchaseStep::kWriteBack) == StepState::kFailedAgain &&
      state.drop == DropKindName(Call().drop_kind))
    again.push_back(PurchaseStep::kWriteBack);
  if (state.Step(PurchaseStep::kHook) == StepState::kFailedAgain && RedemptionHookSet())
    again.push_back(PurchaseStep::kHook);
  return again;
}

std::vector<Unfinished> FindUnfinished(const std::string& path) {
  std::vector<Unfinished> found;
  // The loop's reference to purchases keeps the temporary record alive until the loop ends, as it
  // names a member of it directly. Found entries are copied out before that.
  for (auto& [key, state] : ReadCompletionRecord(path, FieldText(Call().user_name)).purchases)
    if (std::vector<PurchaseStep> again = StepsToDoAgain(state); !again.empty())
      found.push_back({key, state, again});
  return found;
}

BoardUpgrade UpgradeOfValues(const HookValues& values) {
  BoardUpgrade upgrade;
  // A missing or unreadable number becomes 0 rather than stopping the upgrade.
  upgrade.credits_added =
      static_cast<std::int32_t>(LeadingDecimal(ValueOf(values, "VARORA_CREDITS")).value_or(0));
  upgrade.security =
      static_cast<std::uint16_t>(LeadingDecimal(ValueOf(values, "VARORA_SECURITY")).value_or(0));
  // For "0" days the date is not set at all. Otherwise the stored date is taken as it stands, not
  // counted again from today.
  if (ValueOf(values, "VARORA_DAYS") != "0") upgrade.sub_date = ValueOf(values, "VARORA_SUBDATE");
  upgrade.flags_on = FlagsOfLetters(ValueOf(values, "VARORA_FLAGS"));
  return upgrade;
}

void Finish(SidKind kind, Unfinished& purchase) {
  const PurchaseKey& key = purchase.key;
  std::string steps;
  // Wider than again: steps still due, or failed with no second try, belong here too. With the
  // write-back to be done again and the hook failed for good, left has two steps and again has
  // one, so the completion is told of what this call will not settle.
  std::vector<PurchaseStep> left;
  for (PurchaseStep step : kPurchaseSteps)
    if (StepState state = purchase.state.Step(step);
        state != StepState::kNotDue && state != StepState::kDone)
      left.push_back(step);
  for (PurchaseStep step : purchase.again)
    steps += (steps.empty() ? "" : " and ") + std::string(StepName(step));
  DoorLog().Write(log_marker::kStep, "Finishing the purchase of SID #" + key.sid + " of " +
                                         key.stamp.date + " at " + key.stamp.time + ": the " +
                                         steps);
  PurchaseCompletion completion(kind, key, left);
  for (PurchaseStep step : purchase.again) {
    // StepsToDoAgain gives out the write-back and the hook alone, in that order, so the else
    // branch means the hook. A further kind of step would need a branch of its own.
    if (step == PurchaseStep::kWriteBack) {
      WriteBackForPurchase(key.sid, UpgradeOfValues(purchase.state.values), completion);
    } else {
      // Has to come before the hook, which is handed these same values. The write-back, being
      // first in again, has by then used them as stored.
      TakeThisCallsPlace(purchase.state.values);
      RunHookForPurchase(key.sid, purchase.state.values, completion);
    }
  }
}

}  // namespace

void FinishPurchasesOfCaller() {
  // With record updates switched off nothing is claimed either, so the purchases remain for a call
  // that may update.
  if (!Settings().update_record) return;
  for (SidKind kind : kSidKinds) {
    std::string path = SidFilePath(SidFiles(kind).done);
    // Most calls have nothing to finish: the lock is taken only when there is.
    if (!FileExists(path) || FindUnfinished(path).empty()) continue;
    std::vector<Unfinished> unfinished;
    {
      // Held for the second read and the claims, then released at the end of the block, so a slow
      // hook does not keep other nodes waiting for the list.
      SidListLock lock(kind);
      // The first look was made without the lock, and another node may have finished or claimed a
      // step since, so its result is thrown away and the record read afresh.
      unfinished = FindUnfinished(path);
      for (Unfinished& purchase : unfinished)
        std::erase_if(purchase.again, [&](PurchaseStep step) {
          // A step that cannot be claimed is dropped from this call's work, while the purchase's
          // other step may still go ahead.
          return !PurchaseCompletion::Claim(kind, purchase.key, step);
        });
    }
    for (Unfinished& purchase : unfinished)
      if (!purchase.again.empty()) Finish(kind, purchase);
  }
}

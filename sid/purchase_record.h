#pragma once
// The completion record of a kind's purchases (DONE10.DAT, DONE25.DAT in the door
// directory): for each line of the used register, what of its upgrade was due, what of it
// reached the board (the caller record, the write-back, the redemption hook) and, once all
// of it did, its completion. Lines are appended and flushed one by one, as the register's.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "frame/door_settings.h"
#include "sid/sid_list.h"
#include "toolkit/board/call_facts.h"

enum class PurchaseStep { kRecord, kWriteBack, kHook };
inline constexpr PurchaseStep kPurchaseSteps[] = {PurchaseStep::kRecord, PurchaseStep::kWriteBack,
                                                  PurchaseStep::kHook};
/// "record", "write-back", "hook".
std::string_view StepName(PurchaseStep step);

/// A purchase: a register line, known by its SID and when it was written.
struct PurchaseKey {
  std::string sid;
  RegisterStamp stamp;
  bool operator<(const PurchaseKey& other) const {
    return std::tie(sid, stamp.date, stamp.time) <
           std::tie(other.sid, other.stamp.date, other.stamp.time);
  }
};

/// The redemption hook's variables for a purchase; the write-back is taken from them too
/// when a later call finishes it.
using HookValues = std::vector<std::pair<std::string, std::string>>;

/// Creates the kind's completion record with its header when it does not exist, in one step;
/// the header says how many entries the register held already: those are not followed. A
/// record that cannot be created is logged, and the call goes on. Call under the lock.
void EnsureCompletionRecord(SidKind kind);

/// The lines of one purchase. One that cannot be written is logged and the call goes on:
/// the purchase is then listed as incomplete.
class PurchaseCompletion {
 public:
  /// A purchase just registered: notes the steps due and the values to repeat them with;
  /// with nothing due it is complete at once.
  PurchaseCompletion(SidKind kind, PurchaseKey key, const std::vector<PurchaseStep>& due,
                     DropFileKind drop, const HookValues& values);
  /// A purchase noted in an earlier call, with the steps not yet done.
  PurchaseCompletion(SidKind kind, PurchaseKey key, const std::vector<PurchaseStep>& left);
  /// A purchase under /U: nothing is due from the door, the sysop applies it.
  static void LeftToSysop(SidKind kind, const PurchaseKey& key);
  /// A step that reached the board; the completion follows the last one due.
  void Done(PurchaseStep step, std::string_view detail);
  /// A step known not to have reached the board. again: a later call of the caller may do
  /// it (nothing of it happened); otherwise it is only listed.
  void Failed(PurchaseStep step, bool again, std::string_view reason);
  /// A step a later call takes on; until it is done it is not known to be. False when the
  /// claim could not be written: the step is then left alone.
  static bool Claim(SidKind kind, const PurchaseKey& key, PurchaseStep step);

 private:
  SidKind kind_;
  PurchaseKey key_;
  std::vector<PurchaseStep> left_;
};

/// Where a step of a purchase stands, by the last line about it.
enum class StepState {
  kNotDue,
  kDue,          // begun or claimed, not known to have reached the board
  kDone,         // reached the board
  kFailedAgain,  // did not reach it; a later call of the caller does it
  kFailed,       // did not reach it, or not known how far it got; only listed
};

/// A purchase whose due line was read.
struct PurchaseState {
  std::array<StepState, 3> steps{StepState::kNotDue, StepState::kNotDue, StepState::kNotDue};
  std::array<std::string, 3> reasons;  // of the failed steps
  std::string drop;                    // the drop file of the call: DOOR.SYS, DOOR32.SYS ...
  HookValues values;
  StepState& Step(PurchaseStep step) { return steps[static_cast<std::size_t>(step)]; }
  StepState Step(PurchaseStep step) const { return steps[static_cast<std::size_t>(step)]; }
};

struct CompletionRecord {
  bool exists = false;
  bool readable = true;
  std::int64_t followed_from = 0;  // register entries before this one are not followed
  std::map<PurchaseKey, PurchaseState> purchases;  // those without their completion
  std::set<PurchaseKey> complete;
};

/// Reads a completion record; lines it cannot read (torn by a power cut) are passed over.
/// For the sysop's review: every purchase, the values left out. For a call of caller (as
/// FieldText gives the name): only that caller's purchases without completion, with their
/// values, so that a long record costs the call little memory.
CompletionRecord ReadCompletionRecord(const std::string& path,
                                      const std::optional<std::string>& caller = std::nullopt);
/// The name of a drop-file kind as the record keeps it.
std::string_view DropKindName(DropFileKind kind);
/// Text as one field of a record line: control bytes (tabs and line ends among them) become
/// "?".
std::string FieldText(std::string_view text);

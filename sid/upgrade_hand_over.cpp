/*
 * Turns the settings of a redeemed kind into what the board and the redemption hook receive, and
 * carries out both deliveries. HandOverOf gathers the values; HandUpgradeToBoard then writes back
 * for the board and after that runs the hook, noting success or failure of a configured step in
 * the PurchaseCompletion. HandOverSteps lists the steps that are set up, under the same
 * conditions. The level last written back is kept in the caller state, so several redemptions in
 * one call build on each other.
 */
#include "sid/upgrade_hand_over.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "frame/activity_log.h"
#include "sid/redemption_hook.h"
#include "toolkit/board/board_software.h"
#include "toolkit/board/flag_letters.h"
#include "toolkit/door_toolkit.h"

namespace {

// The flags the kind turns on, as bits of flags 1-32.
std::uint32_t FlagsOfKind(const KindSettings& settings) {
  std::uint32_t flags = 0;
  if (!Settings().flags_configured) return flags;
  // Letter index 1 with flag 3 is bit 8 + 3 - 1 = 10, which stands for flag 11, the number
  // SetSelectedFlags uses. Flags count from 1; a 0 at the first letter would make the shift count
  // wrap.
  for (std::size_t letter = 0; letter < 4; ++letter)
    for (int flag : FlagsOfString(settings.flags[letter]))
      flags |= 1u << (8 * letter + static_cast<std::size_t>(flag) - 1);
  return flags;
}

std::string AbsolutePath(const std::string& path) {
  // Only a leading slash makes a path absolute; everything else is taken as relative to the
  // current directory.
  return path.starts_with("/") ? path : WithTrailingSlash(CurrentDirectory()) + path;
}

// Synchronet ignores a level of its sysop level or above: what is written back is the
// highest of this call's levels below it, so that a later level the board would ignore
// does not take an earlier one with it.
std::uint16_t LevelWrittenBack(std::uint16_t level) {
  if (CallBoardSoftware() != BoardSoftware::kSynchronet) return level;
  // With 50 already written back, a level of 95 is logged and gives 50 again; a level of 40 also
  // gives 50, and 60 raises it to 60.
  if (level >= kSynchronetSysopLevel) {
    DoorLog().Write(log_marker::kWarning,
                    "Security level " + WordToStr(level) +
                        " not applied: Synchronet does not apply levels of 90 and above");
    return Caller().security_written_back;
  }
  Caller().security_written_back = std::max(Caller().security_written_back, level);
  return Caller().security_written_back;
}

}  // namespace

std::string UpgradeReachesNoBoard() {
  // An empty result means that at least one way out exists: the caller record, a write-back target
  // or the hook.
  if (!Call().exit_info_path.empty() || !WriteBackTarget().empty() || RedemptionHookSet())
    return "";
  std::string board = Call().drop_written_by.empty() ? "" : " (" + Call().drop_written_by + ")";
  return "no EXITINFO.BBS, a board that reads nothing back" + board +
         " and no redemption hook (VARORA_ON_REDEEM)";
}

// Security, group and expiry are read from the caller record as it stands, so the record must hold
// the upgrade before this is called. With a write-back target the call also has an effect of its
// own: LevelWrittenBack may log a warning and change the level kept for the caller.
BoardHandOver HandOverOf(SidKind kind, std::string_view sid) {
  const KindSettings& settings = Settings().Kind(kind);
  const ExitInfoRecord& record = Caller().exit_info;
  std::int32_t credits = settings.credits;
  std::uint16_t days = settings.sub_days;
  std::string sub_date = TrimTrailing(Cut(record.Get(exitinfo::SubDate), 8));
  // The caller's expiry is known from the record or DOOR.SYS line 25; a DOOR32.SYS call
  // without a record does not tell it, and an account without expiry has none.
  bool expiry_known = !Call().drop_no_expiry && (!Call().exit_info_path.empty() ||
                                                 Call().drop_kind == DropFileKind::kDoorSys);
  // Anything but a full eight characters counts as no date, and the hook then gets an empty
  // VARORA_SUBDATE.
  if (sub_date.size() != 8 || !expiry_known) sub_date.clear();

  BoardHandOver hand_over;
  BoardUpgrade& upgrade = hand_over.upgrade;
  // A negative setting is handed over as 0, to the board and the hook alike.
  upgrade.credits_added = credits > 0 ? credits : 0;
  upgrade.security = record.Get(exitinfo::Security);
  // A kind without days leaves the board's date unset, while the hook is still told the current
  // expiry if it is known.
  if (days != 0) upgrade.sub_date = sub_date;
  upgrade.flags_on = FlagsOfKind(settings);

  std::string flags_ra;
  // An empty letter still gets its separating blank, so the four positions can be told apart.
  for (std::size_t letter = 0; letter < 4; ++letter)
    flags_ra += (letter > 0 ? " " : "") + settings.flags[letter];
  hand_over.hook_values = {
      {"VARORA_SID", std::string(sid)},
      {"VARORA_KIND", kind == SidKind::k10 ? "10" : "25"},
      {"VARORA_CALLER", Call().user_name},
      {"VARORA_NODE", Settings().node_number_text},
      {"VARORA_CREDITS", LongToStr(upgrade.credits_added)},
      {"VARORA_SECURITY", WordToStr(upgrade.security)},
      {"VARORA_GROUP", WordToStr(record.Get(exitinfo::Group))},
      {"VARORA_DAYS", WordToStr(days)},
      {"VARORA_SUBDATE", sub_date},
      {"VARORA_FLAGS", FlagLetters(upgrade.flags_on)},
      {"VARORA_FLAGS_RA", flags_ra},
      {"VARORA_DROPFILE", AbsolutePath(Call().drop_file_path)},
      {"VARORA_USER_RECORD", Call().user_record_number},
  };
  // What the board is handed is what it applies; the hook gets the level as configured.
  if (!WriteBackTarget().empty()) upgrade.security = LevelWrittenBack(upgrade.security);
  return hand_over;
}

// Lets hook values prepared in one call serve in another: the node and drop file are replaced,
// while the values describing the purchase stay as they were. A name that is absent is not added.
void TakeThisCallsPlace(HookValues& values) {
  for (auto& [name, value] : values) {
    if (name == "VARORA_NODE") value = Settings().node_number_text;
    if (name == "VARORA_DROPFILE") value = AbsolutePath(Call().drop_file_path);
  }
}

// The order is the one HandUpgradeToBoard works in; the list is empty when neither step is set up.
std::vector<PurchaseStep> HandOverSteps() {
  std::vector<PurchaseStep> steps;
  if (!WriteBackTarget().empty()) steps.push_back(PurchaseStep::kWriteBack);
  if (RedemptionHookSet()) steps.push_back(PurchaseStep::kHook);
  return steps;
}

bool WriteBackForPurchase(std::string_view sid, const BoardUpgrade& upgrade,
                          PurchaseCompletion& completion) {
  // Having no target counts as success and records nothing, in line with HandOverSteps, which does
  // not list the step then.
  if (WriteBackTarget().empty()) return true;
  std::string target = AbsolutePath(WriteBackTarget());
  try {
    // Only a FileError is turned into a recorded failure and a false result; another exception
    // passes through to the caller.
    WriteBackUpgrade(upgrade);
  } catch (const FileError& error) {
    // Nothing was replaced: the board still has the file as it was.
    std::string reason = "error " + std::to_string(static_cast<int>(error.error)) + ", " +
                         std::strerror(error.errno_value);
    DoorLog().Write(log_marker::kError, "The upgrade for SID #" + std::string(sid) +
                                            " could not be written back for the board in " +
                                            target + " (" + reason + ")");
    completion.Failed(PurchaseStep::kWriteBack, true, target + ": " + reason);
    return false;
  }
  DoorLog().Write(log_marker::kStep, "The upgrade was written back for the board in " + target);
  completion.Done(PurchaseStep::kWriteBack, target);
  return true;
}

bool RunHookForPurchase(std::string_view sid, const HookValues& values,
                        PurchaseCompletion& completion) {
  HookResult result = RunRedemptionHook(sid, values);
  switch (result.end) {
    case HookResult::End::kNoHook:
      // No step is recorded here either, as none was due.
      return true;
    case HookResult::End::kRan:
      completion.Done(PurchaseStep::kHook, "ran");
      return true;
    case HookResult::End::kFailed:
    case HookResult::End::kCutShort:
      // Both ends are failures to the caller; the flag tells the completion whether the hook
      // failed (true) or was cut short (false).
      completion.Failed(PurchaseStep::kHook, result.end == HookResult::End::kFailed, result.reason);
      return false;
  }
  // Reached only if end holds none of the four values, which then counts as a failure.
  return false;
}

bool HandUpgradeToBoard(SidKind kind, std::string_view sid, const BoardHandOver& hand_over,
                        PurchaseCompletion& completion) {
  // The result is kept rather than tested at once, because the hook has to run even when the
  // write-back failed. Joining both calls in one && expression would skip it.
  bool written = WriteBackForPurchase(sid, hand_over.upgrade, completion);
  // Without a caller record the board's own file is all the upgrade reaches.
  if (Call().exit_info_path.empty()) {
    // Logged only when the kind really has days to give, so a purchase without them leaves no
    // puzzling line.
    if (Call().drop_kind == DropFileKind::kDoor32Sys && Settings().Kind(kind).sub_days != 0)
      DoorLog().Write(log_marker::kStep,
                      "Subscription days not applied: DOOR32.SYS gives the board no expiry date");
    if (std::string missing = FlagsWithoutLetter(hand_over.upgrade.flags_on); !missing.empty())
      DoorLog().Write(
          log_marker::kStep,
          "Flags " + missing + " not applied: the board's flags have no letter for them");
  }
  bool hooked = RunHookForPurchase(sid, hand_over.hook_values, completion);
  // True only if neither step failed; a step that is not set up does not count against it.
  return written && hooked;
}

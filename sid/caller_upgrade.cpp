#include "sid/caller_upgrade.h"

#include "frame/activity_log.h"
#include "sid/notice_boxes.h"
#include "sid/notifications.h"
#include "sid/purchase_record.h"
#include "sid/selected_flags.h"
#include "sid/sid_kind.h"
#include "sid/sub_date.h"
#include "sid/upgrade_hand_over.h"
#include "toolkit/door_toolkit.h"

namespace {

void LogNotUpdated(const SidKindItems& items) {
  std::string text(items.not_updated_log);
  if (std::size_t at = text.find("{}"); at != std::string::npos)
    text.replace(at, 2, Call().user_name);
  DoorLog().Write(log_marker::kStep, text);
}

void ApplySettings(const KindSettings& settings) {
  ExitInfoRecord& record = Caller().exit_info;
  if (std::int32_t credits = settings.credits; credits > 0) {
    // 32-bit addition; a sum past the top wraps as it did on the board.
    auto sum = static_cast<std::uint32_t>(record.Get(exitinfo::Credit)) +
               static_cast<std::uint32_t>(credits);
    record.Set(exitinfo::Credit, static_cast<std::int32_t>(sum));
  }
  std::uint16_t security = settings.security;
  if (Settings().add_security) {
    // An empty security line stands for the caller's own level: adding it would double
    // the level, so it adds nothing.
    if (!settings.security_empty)
      record.Set(exitinfo::Security,
                 static_cast<std::uint16_t>(record.Get(exitinfo::Security) + security));
  } else if (security != 0) {
    // A paid upgrade never lowers the caller's level.
    if (std::uint16_t level = record.Get(exitinfo::Security); level > security) {
      DoorLog().Write(log_marker::kStep, Call().user_name + " keeps security level " +
                                             WordToStr(level) + ", above the SID's level " +
                                             WordToStr(security));
    } else {
      record.Set(exitinfo::Security, security);
    }
  }
  if (std::uint16_t group = settings.group; group != 0) record.Set(exitinfo::Group, group);
}

}  // namespace

void ExtendSubDate(std::string_view date, std::uint16_t days) {
  Caller().exit_info.Set(exitinfo::SubDate, ExtendedSubDate(date, days));
}

bool UpgradeCallerRecord(SidKind kind, std::string_view sid, const RegisterStamp& registered,
                         bool notify, std::int16_t board) {
  PurchaseKey key{std::string(sid), registered};
  if (!Settings().update_record) {
    LogNotUpdated(SidKindOf(kind));
    PurchaseCompletion::LeftToSysop(kind, key);
    ValidatedLaterBox();
    return false;
  }
  // The caller is never told of an upgrade that nothing takes: the sysop applies it, as
  // under /U.
  if (std::string nowhere = UpgradeReachesNoBoard(); !nowhere.empty()) {
    DoorLog().Write(log_marker::kWarning, "The upgrade for SID #" + std::string(sid) +
                                              " reaches no board: " + nowhere +
                                              "; the sysop applies it");
    LogNotUpdated(SidKindOf(kind));
    PurchaseCompletion::LeftToSysop(kind, key);
    ValidatedLaterBox();
    return false;
  }
  const KindSettings& settings = Settings().Kind(kind);
  ApplySettings(settings);
  if (std::uint16_t days = settings.sub_days; days != 0) {
    if (Call().drop_no_expiry) {
      DoorLog().Write(log_marker::kStep, "Subscription days not applied: the account of " +
                                             Call().user_name + " has no expiry");
    } else {
      ExtendSubDate(Cut(Caller().exit_info.Get(exitinfo::SubDate), 8), days);
    }
  }
  if (Settings().flags_configured) SetSelectedFlags(kind);
  // Every field of the upgrade in one write and one flush: the board finds the record
  // either as it was or with the whole upgrade. A DOOR.SYS or DOOR32.SYS call may have
  // none: the upgrade then reaches the board only as it is handed over.
  bool record_written = !Call().exit_info_path.empty();
  BoardHandOver hand_over = HandOverOf(kind, sid);
  std::vector<PurchaseStep> due = HandOverSteps();
  if (record_written) due.insert(due.begin(), PurchaseStep::kRecord);
  PurchaseCompletion completion(kind, key, due, Call().drop_kind, hand_over.hook_values);
  if (record_written) {
    WriteExitInfo();
    completion.Done(PurchaseStep::kRecord, "EXITINFO.BBS");
  }
  bool reached = HandUpgradeToBoard(kind, sid, hand_over, completion);
  if (notify && board > 0) PostThanksMessages(board, sid);
  if (reached)
    ValidatedBox();
  else
    ValidatedLaterBox();
  return record_written;
}

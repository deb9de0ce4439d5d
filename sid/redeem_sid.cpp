#include "sid/redeem_sid.h"

#include "frame/activity_log.h"
#include "sid/active_list_scan.h"
#include "sid/caller_upgrade.h"
#include "sid/invalid_sid_count.h"
#include "sid/invalid_sid_limit.h"
#include "sid/notice_boxes.h"
#include "sid/notifications.h"
#include "sid/purchase_record.h"
#include "sid/sid_kind.h"
#include "sid/sid_list.h"
#include "toolkit/door_toolkit.h"

namespace {

Redemption ListMissing(const SidKindItems& items) {
  DoorLog().Write(log_marker::kError, items.missing_log);
  ListMissingBox();
  return {RedeemEnd::kListMissing};
}

enum class Entry { kSid, kQuit, kMisuse };

// The used marker without its leading blank, as a trimmed entry shows it.
constexpr std::string_view kMarkerText = kUsedMarker.substr(1);

// The prompt, until the caller types seven characters (into sid), quits or types the used
// marker's text. The text with a character after it is the marker too: a list may hold such
// a line from a vendor's file or a hand edit, and no caller may redeem it.
Entry AskForSid(const SidKindItems& items, std::string& sid) {
  for (;;) {
    DoorClearScreen();
    for (int i = 0; i < 3; ++i)
      DoorNewLine();
    DoorWrite(kBlack, kWhite, Blink::kOff, items.prompt);
    sid = TrimLeading(
        TrimTrailing(DoorInput("", InputType::kUpperCase, static_cast<int>(kEntryLength))));
    if (LeftStr(sid, 1) == "Q") return Entry::kQuit;
    if (sid.starts_with(kMarkerText)) return Entry::kMisuse;
    if (sid.size() == kEntryLength) return Entry::kSid;
  }
}

}  // namespace

Redemption RedeemSid(SidKind kind, bool notify, std::int16_t board) {
  const SidKindItems& items = SidKindOf(kind);
  DoorLog().Write(log_marker::kStep, Call().user_name + std::string(items.chosen_log));

  std::string active_path = SidFilePath(items.files.active);
  if (!FileExists(active_path)) return ListMissing(items);
  // A list that cannot be read (a directory, no permission) fails here, before the caller
  // types anything. The scan opens it again under the lock.
  DoorFile::Open(active_path, OpenMode::kRead).Close();
  {
    SidListLock lock(kind);
    EnsureUsedRegister(kind);
    EnsureCompletionRecord(kind);
  }

  std::string sid;
  switch (AskForSid(items, sid)) {
    case Entry::kSid:
      break;
    case Entry::kQuit:
      DeleteLeftoverScratch(kind);
      DoorLog().Write(log_marker::kQuit, Call().user_name + " quit before entering SID");
      return {RedeemEnd::kQuit};
    case Entry::kMisuse:
      DeleteLeftoverScratch(kind);
      DoorLog().Write(log_marker::kMisuse,
                      Call().user_name + " attempted to enter \"" + sid + "\" as the SID");
      MisuseBox();
      EndRun(ExitCode::kNormal);
  }

  for (int i = 0; i < items.blank_lines_before_validating; ++i)
    DoorNewLine();
  DoorWriteLn(kBlack, kWhite, Blink::kOn, CenterStr("Validating your SID.  Please wait..."));

  ActiveListScan scan = MarkSidUsed(kind, sid, Call().user_name);
  if (!scan.list_found) return ListMissing(items);
  if (scan.refused) {
    // Logged by the scan; the caller is told as for a missing list.
    ListMissingBox();
    return {RedeemEnd::kListMissing};
  }
  // What the list holds now: the entries just marked used no longer count.
  std::int64_t active = scan.active - scan.matches;
  Redemption redemption{RedeemEnd::kChecked};
  if (scan.matches > 0) {
    redemption.record_updated = UpgradeCallerRecord(kind, sid, scan.registered, notify, board);
    Delay(Timings().upgrade);
  } else {
    DoorLog().Write(log_marker::kInvalidSid, Call().user_name + " entered INVALID (" + sid +
                                                 std::string(items.invalid_close));
    // Counted before the wait, so that hanging up saves the caller nothing.
    int today = CountInvalidSid(Call().user_name);
    WaitAfterInvalidSid(today);
    if (today < kInvalidSidsADay) {
      InvalidSidBox();
    } else {
      DoorLog().Write(log_marker::kInvalidSid, Call().user_name + " has entered " +
                                                   LongToStr(today) +
                                                   " invalid SIDs today: the call ends");
      // Once a day: a later call of the caller's gets one try and ends on it.
      if (today == kInvalidSidsADay && board > 0) PostInvalidSidsMessage(board, today, sid);
      TooManyInvalidSidsBox();
      redemption.end = RedeemEnd::kTooManyInvalid;
    }
  }

  if (active <= kLowListCount) {
    DoorLog().Write(log_marker::kStep,
                    std::string(items.low_list_log) + LongToStr(active) + " numbers!");
    if (board > 0) PostLowListMessage(board, items.amount, active);
  }
  return redemption;
}

#include "sid/redeem_sid.h"

#include "door/sysop_panel.h"
#include "door/termination.h"
#include "sid/active_list_scan.h"
#include "sid/caller_upgrade.h"
#include "sid/notice_boxes.h"
#include "sid/notifications.h"
#include "sid/sid_kind.h"
#include "toolkit/door_toolkit.h"

namespace {

constexpr std::int64_t kLowListCount = 15;

void LogStep(std::string_view marker, std::string_view text) {
  Door.Log.Write(marker, text);
  Door.Log.Flush();
}

void TwoMinuteWarning() {
  if (Door.WarningSent || MinutesLeft() >= 4) return;
  if (Toolkit.LowTimeHook) Toolkit.LowTimeHook();
  LogStep(" <2> ", "Sent 2 Minute Warning to " + Toolkit.UserName);
  Door.WarningSent = true;
}

[[noreturn]] void ListMissing(const SidKindItems& items) {
  LogStep(" <E> ", items.missing_log);
  ListMissingBox();
  // A record written by an earlier redemption of this call is still reported.
  EndOfCall(Door.RecordUpdated);
  EndRun(ExitCode::kNormal);
}

enum class Entry { kSid, kQuit, kMisuse };

// The prompt, until the caller types seven characters, quits or types the used marker.
Entry AskForSid(const SidKindItems& items) {
  for (;;) {
    DoorClearScreen();
    for (int i = 0; i < 3; ++i)
      DoorNewLine();
    DoorWrite(0, 15, Blink::kOff, items.prompt);
    Door.EnteredSid = TrimLeading(
        TrimTrailing(DoorInput("", InputType::kUpperCase, static_cast<int>(kEntryLength))));
    if (LeftStr(Door.EnteredSid, 1) == "Q") return Entry::kQuit;
    if (Door.EnteredSid == "*USED*") return Entry::kMisuse;
    if (Door.EnteredSid.size() == kEntryLength) return Entry::kSid;
  }
}

}  // namespace

void RedeemSid(SidKind kind, bool notify, std::int16_t board) {
  const SidKindItems& items = SidKindOf(kind);
  TwoMinuteWarning();
  Door.ActiveCount = 0;
  Door.KindAmount = items.amount;
  LogStep(" <*> ", Toolkit.UserName + std::string(items.chosen_log));

  std::string active_path = SidFilePath(items.files.active);
  if (!FileExists(active_path)) ListMissing(items);
  // A list that cannot be read (a directory, no permission) fails here, before the caller
  // types anything. The scan opens it again under the lock.
  DoorFile::Open(active_path, OpenMode::kRead).Close();
  {
    SidListLock lock(kind);
    EnsureUsedRegister(kind);
  }

  switch (AskForSid(items)) {
    case Entry::kSid:
      break;
    case Entry::kQuit:
      DeleteLeftoverScratch(kind);
      LogStep(" <Q> ", Toolkit.UserName + " quit before entering SID");
      return;
    case Entry::kMisuse:
      DeleteLeftoverScratch(kind);
      LogStep(" <?> ", Toolkit.UserName + " attempted to enter \"*USED*\" as the SID");
      MisuseBox();
  }

  for (int i = 0; i < items.blank_lines_before_validating; ++i)
    DoorNewLine();
  DoorWriteLn(0, 15, Blink::kOn, CenterStr("Validating your SID.  Please wait..."));

  ActiveListScan scan = MarkSidUsed(kind, Door.EnteredSid, Toolkit.UserName);
  if (!scan.list_found) ListMissing(items);
  // What the list holds now: the entries just marked used no longer count.
  Door.ActiveCount = scan.active - scan.matches;
  if (scan.matches > 0) {
    UpgradeCallerRecord(kind, notify, board);
    Delay(500);
  } else {
    LogStep(" <X> ", Toolkit.UserName + " entered INVALID (" + Door.EnteredSid +
                         std::string(items.invalid_close));
    InvalidSidBox();
  }

  if (Door.ActiveCount <= kLowListCount) {
    LogStep(" <*> ", std::string(items.low_list_log) + LongToStr(Door.ActiveCount) + " numbers!");
    if (board > 0) PostLowListMessage(board);
  }
  FillSysopPanel();
  Door.ActiveCount = 0;
}

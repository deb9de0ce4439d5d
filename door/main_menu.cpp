/*
 * Draws the caller's menu, reads one key at a time and acts on it until the caller quits or a
 * redemption ends the call. MainMenu loops over Draw and ReadMenuKey, and hands a purchase key to
 * Redeem with the kind of SID that the form allows. A MenuCall living as long as the loop carries
 * two facts from one redemption to the next: whether the low-time warning went out and whether the
 * caller record was written. The second is the menu's result, whichever way the loop ends.
 */
#include "door/main_menu.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "door/sysop/sysop_panel.h"
#include "frame/activity_log.h"
#include "listupdate/sid_database_update.h"
#include "sid/notice_boxes.h"
#include "sid/redeem_sid.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/text/cp437_literal.h"

namespace {

// clang-format off
constexpr std::string_view kTop = "█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█"_cp437;
constexpr std::string_view kName = "█            VaroRA            █"_cp437;
constexpr std::string_view kRule = "█─════════════════════════════─█"_cp437;
constexpr std::string_view kBlank = "█                              █"_cp437;
constexpr std::string_view kBottom = "█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█"_cp437;
constexpr std::string_view kSide = "█"_cp437;
// clang-format on

constexpr std::size_t kItemWidth = 29;

// An item may hold at most kItemWidth characters, because Lines subtracts its length from that
// width in unsigned arithmetic. The keys shown here are matched by the switch in MainMenu, so a
// changed letter has to change there too.
constexpr std::string_view kBothKinds[] = {
    "[1] Enter $10.00 SID Number", "[2] Enter $25.00 SID Number", "[H] Help",
    "[N] New User Help",           "[Q] Quit back to BBS",
};
constexpr std::string_view kOnly10[] = {
    "[E] Enter $10.00 SID Number",
    "[H] Help",
    "[N] New User Help",
    "[Q] Quit back to BBS",
};
constexpr std::string_view kOnly25[] = {
    "[E] Enter $25.00 SID Number",
    "[H] Help",
    "[N] New User Help",
    "[Q] Quit back to BBS",
};

constexpr std::string_view kBothKindsPrompt = "                           Select [1,2,H,N,Q]: ";
constexpr std::string_view kOneKindPrompt = "                           Select [E,H,N,Q]: ";

std::span<const std::string_view> Items(MenuForm form) {
  switch (form) {
    case MenuForm::kOnly10:
      return kOnly10;
    case MenuForm::kOnly25:
      return kOnly25;
    case MenuForm::kBothKinds:
      break;
  }
  return kBothKinds;
}

// The frame: the name, then the items with a blank line between them.
std::vector<std::string> Lines(MenuForm form) {
  std::vector<std::string> lines{std::string(kTop), std::string(kName), std::string(kRule)};
  for (std::string_view item : Items(form)) {
    // The top, name and rule are already in the list, so size 3 means the first item, which gets
    // no blank line before it. Five items thus give 3 + 5 + 4 + 1 = 13 lines.
    if (lines.size() > 3) lines.emplace_back(kBlank);
    std::string line(kSide);
    line += ' ';
    line += item;
    // "[H] Help" has 8 characters and gets 21 blanks, which puts the right side in the same column
    // for every item.
    line.append(kItemWidth - item.size(), ' ');
    line += kSide;
    lines.push_back(std::move(line));
  }
  lines.emplace_back(kBottom);
  return lines;
}

// The warning once a call, when fewer than minutes are left.
void WarnOfLowTime(int minutes, bool& warning_sent) {
  // The comparison is strict: with minutes at 3, a caller with exactly 3 left is not warned yet,
  // one with 2 is. The flag belongs to the MenuCall, so the check on entering the menu and those
  // before redemptions share one warning.
  if (MinutesLeft() >= minutes || warning_sent) return;
  if (Hooks().low_time_hook) Hooks().low_time_hook();
  DoorLog().Write(log_marker::kTwoMinuteWarning, "Sent 2 Minute Warning to " + Call().user_name);
  warning_sent = true;
}

void Draw(MenuForm form) {
  DoorClearScreen();
  DoorNewLine();
  DoorNewLine();
  for (const std::string& line : Lines(form))
    DoorWriteLn(kBlack, kLightCyan, Blink::kOff, CenterStr(line));
  DoorNewLine();
  DoorNewLine();
  DoorWrite(kBlack, kLightGreen, Blink::kOff,
            form == MenuForm::kBothKinds ? kBothKindsPrompt : kOneKindPrompt);
}

char ReadMenuKey() {
  DoorKey key = DoorGetKey();
  // An extended key's code could equal a letter's, so it is turned into 0, which no menu item
  // uses.
  if (key.extended) return 0;
  char c = static_cast<char>(key.code);
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

struct MenuCall {
  bool warning_sent = false;
  bool record_updated = false;
};

// False when the call ends.
bool Redeem(SidKind kind, MenuCall& call) {
  WarnOfLowTime(4, call.warning_sent);
  Redemption redemption = RedeemSid(kind, Settings().notify_switch, Settings().cfg_msg_board);
  // Accumulated, not assigned: a later redemption that writes nothing must not hide an earlier one
  // that did.
  call.record_updated = call.record_updated || redemption.record_updated;
  switch (redemption.end) {
    case RedeemEnd::kQuit:
      break;
    case RedeemEnd::kChecked:
      FillSysopPanel();
      break;
    case RedeemEnd::kListMissing:
    case RedeemEnd::kTooManyInvalid:
      return false;
  }
  return true;
}

// The list update is the sysop's alone. Boards upper-case the names they write, so letter
// case and surrounding blanks do not count; an empty name is nobody's.
bool CallerIsSysop() {
  std::string caller = UpperStr(TrimLeading(TrimTrailing(Call().user_name)));
  // Without the test for an empty name, a blank caller and a blank sysop name would compare equal
  // and open the update.
  return !caller.empty() && caller == UpperStr(TrimLeading(TrimTrailing(Call().sysop_name)));
}

void SysopUpdate() {
  if (CallerIsSysop())
    UpdateSidDatabase();
  else
    SysopOnlyBox();
}

}  // namespace

bool MainMenu(MenuForm form) {
  MenuCall call;
  WarnOfLowTime(3, call.warning_sent);
  bool both = form == MenuForm::kBothKinds;
  for (;;) {
    Draw(form);
    // A break inside the switch leaves only the switch, so the end of the call is carried out of
    // it in this flag.
    bool goes_on = true;
    switch (ReadMenuKey()) {
      case '1':
        // Keys 1 and 2 work only in the form that offers both kinds, and E only in the other two;
        // elsewhere they just redraw the menu.
        if (both) goes_on = Redeem(SidKind::k10, call);
        break;
      case '2':
        if (both) goes_on = Redeem(SidKind::k25, call);
        break;
      case 'E':
        if (!both) goes_on = Redeem(form == MenuForm::kOnly10 ? SidKind::k10 : SidKind::k25, call);
        break;
      case 'H':
        ShowFile(15, 0, 0, both ? "VAROHELP" : "VAR_HELP", Settings().door_dir);
        break;
      case 'N':
        ShowFile(15, 0, 10, "VARO_ADD", Settings().door_dir);
        break;
      case 'U':
        // U is not among the items shown; a caller who is not the sysop gets a notice instead of
        // the update.
        SysopUpdate();
        break;
      case 'Q':
        return call.record_updated;
      default:
        break;
    }
    if (!goes_on) return call.record_updated;
  }
}

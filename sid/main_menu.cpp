/*
 * Shows the door's menu in one of three forms and acts on one key at a time until Q. The form
 * decides both the lines drawn and which redeem keys work. Each turn redraws the whole screen, so
 * whatever the last choice left there is replaced, and a key without a meaning costs no more than
 * a redraw. The low-time warning is looked at once, before the first draw.
 */
#include "sid/main_menu.h"

#include <span>
#include <string_view>

#include "door/door_state.h"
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

// The keys in brackets are only text: the prompts below and the switch in MainMenu have to change
// with them. Keep the lines of a form equally wide, since each is centred on its own and a shorter
// one would break the frame.
constexpr std::string_view kBothKinds[] = {
    kTop,
    kName,
    kRule,
    "█ [1] Enter $10.00 SID Number  █"_cp437,
    kBlank,
    "█ [2] Enter $25.00 SID Number  █"_cp437,
    kBlank,
    "█ [H] Help                     █"_cp437,
    kBlank,
    "█ [N] New User Help            █"_cp437,
    kBlank,
    "█ [Q] Quit back to BBS         █"_cp437,
    kBottom,
};
// The forms for one kind offer E in place of 1 and 2, so their lines differ from each other in the
// amount alone.
constexpr std::string_view kOnly10[] = {
    kTop,
    kName,
    kRule,
    "█ [E] Enter $10.00 SID Number  █"_cp437,
    kBlank,
    "█ [H] Help                     █"_cp437,
    kBlank,
    "█ [N] New User Help            █"_cp437,
    kBlank,
    "█ [Q] Quit back to BBS         █"_cp437,
    kBottom,
};
constexpr std::string_view kOnly25[] = {
    kTop,
    kName,
    kRule,
    "█ [E] Enter $25.00 SID Number  █"_cp437,
    kBlank,
    "█ [H] Help                     █"_cp437,
    kBlank,
    "█ [N] New User Help            █"_cp437,
    kBlank,
    "█ [Q] Quit back to BBS         █"_cp437,
    kBottom,
};

// clang-format on

constexpr std::string_view kBothKindsPrompt = "                           Select [1,2,H,N,Q]: ";
constexpr std::string_view kOneKindPrompt = "                           Select [E,H,N,Q]: ";

// The switch has no default, so a compiler can warn when a new form is left out; the return after
// it serves kBothKinds.
std::span<const std::string_view> Lines(MenuForm form) {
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

void WarnOfLowTime() {
  // At 2 minutes left the warning goes out, at 3 it does not. The mark is kept in Door rather than
  // here, so entering the menu again does not repeat it.
  if (MinutesLeft() >= 3 || Door.WarningSent) return;
  if (Toolkit.LowTimeHook) Toolkit.LowTimeHook();
  Door.Log.Write(" <2> ", "Sent 2 Minute Warning to " + Toolkit.UserName);
  Door.Log.Flush();
  Door.WarningSent = true;
}

void Draw(MenuForm form) {
  DoorClearScreen();
  DoorNewLine();
  DoorNewLine();
  for (std::string_view line : Lines(form))
    DoorWriteLn(0, 11, Blink::kOff, CenterStr(line));
  DoorNewLine();
  DoorNewLine();
  // Written without a line end so that the cursor waits behind the prompt. The prompt is not
  // centred by CenterStr; its leading blanks place it.
  DoorWrite(0, 10, Blink::kOff, form == MenuForm::kBothKinds ? kBothKindsPrompt : kOneKindPrompt);
}

char ReadMenuKey() {
  DoorKey key = DoorGetKey();
  // The code of an extended key could equal that of a letter. 0 matches no case in MainMenu, so
  // such a key merely redraws the menu.
  if (key.extended) return 0;
  char c = static_cast<char>(key.code);
  // Letters are raised so that the switch needs capitals only: 'q' is 113, less 97 plus 65 gives
  // 81, 'Q'. Digits pass unchanged.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void Redeem(SidKind kind) {
  RedeemSid(kind, Door.NotifySwitch, Door.CfgMsgBoard);
}

// The list update is the sysop's alone. Boards upper-case the names they write, so letter
// case and surrounding blanks do not count; an empty name is nobody's.
bool CallerIsSysop() {
  std::string caller = UpperStr(TrimLeading(TrimTrailing(Toolkit.UserName)));
  return !caller.empty() && caller == UpperStr(TrimLeading(TrimTrailing(Toolkit.SysopName)));
}

void SysopUpdate() {
  if (CallerIsSysop())
    UpdateSidDatabase();
  else
    SysopOnlyBox();
}

}  // namespace

void MainMenu(MenuForm form) {
  WarnOfLowTime();
  bool both = form == MenuForm::kBothKinds;
  for (;;) {
    Draw(form);
    switch (ReadMenuKey()) {
      case '1':
        // In a form for one kind, 1 does nothing: a key that is not on the screen must not redeem
        // a kind that is not offered.
        if (both) Redeem(SidKind::k10);
        break;
      case '2':
        if (both) Redeem(SidKind::k25);
        break;
      case 'E':
        // With both ruled out, the form is kOnly10 or kOnly25, so the choice between two kinds is
        // enough here.
        if (!both) Redeem(form == MenuForm::kOnly10 ? SidKind::k10 : SidKind::k25);
        break;
      case 'H':
        ShowFile(15, 0, 0, both ? "VAROHELP" : "VAR_HELP", Door.DoorDir);
        break;
      case 'N':
        ShowFile(15, 0, 10, "VARO_ADD", Door.DoorDir);
        break;
      // U stands in no form and no prompt. It works in all three forms, and SysopUpdate decides by
      // the caller's name whether the list update or a refusal follows.
      case 'U':
        SysopUpdate();
        break;
      case 'Q':
        return;
      default:
        break;
    }
  }
}

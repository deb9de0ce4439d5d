/*
 * Runs the typed chat between sysop and caller. SysopChat reads keys from both sides into one
 * shared ChatLine, and Echo plays the resulting ChatEcho on the screen in the typist's colour,
 * until the sysop presses Esc.
 */
#include "door/sysop/sysop_chat.h"

#include "door/sysop/chat_line.h"
#include "toolkit/door_toolkit.h"

namespace {

constexpr int kSysopColour = kLightGreen;
constexpr int kCallerColour = kLightCyan;
constexpr int kNoticeColour = kYellow;
constexpr std::uint8_t kEsc = 27, kEnter = 13, kBackspace = 8;

// The order matters in a wrap: when "s" takes a line ending in " word" past the limit, five
// erasures remove "word" and its blank, then "words" is written on the new line.
void Echo(const ChatEcho& echo, int colour) {
  for (int i = 0; i < echo.erase_count; ++i)
    DoorBackspace(" ");
  if (echo.new_line) DoorNewLine();
  if (!echo.text.empty()) DoorWrite(kBlack, colour, Blink::kOff, echo.text);
}

}  // namespace

void ChatHotKey() {
  Hooks().hot_keys_on = false;
  SysopChat();
  Hooks().hot_keys_on = true;
}

void SysopChat() {
  Hooks().hot_keys_on = false;
  DoorGotoXY(1, 23);
  DoorWriteLn(kBlack, kNoticeColour, Blink::kOff, " SysOp breaking in....");
  KeepStatusLine();
  DoorNewLine();

  ChatLine line;
  for (;;) {
    DoorKey key = DoorGetKey();
    bool local = key.source == KeySource::kLocal;
    int colour = local ? kSysopColour : kCallerColour;
    if (!key.extended) {
      // Esc from the caller does not end the chat; it matches no later test either, as 27 is below
      // 32, and is dropped.
      if (key.code == kEsc && local) break;
      if (key.code == kEnter)
        Echo(line.Enter(), colour);
      else if (key.code == kBackspace)
        Echo(line.Backspace(), colour);
      else if (key.code >= 32 && key.code <= 126)
        Echo(line.Type(static_cast<char>(key.code)), colour);
    }
    if (LocalCursorRow() > 23) KeepStatusLine();
  }

  DoorWriteLocal(kBlack, kNoticeColour, Blink::kOff, " ");
  DoorNewLine();
  DoorWrite(kBlack, kNoticeColour, Blink::kOff, " SysOp exiting.  Press your <Enter> Key...");
  Hooks().hot_keys_on = true;
  UpdateStatusLine();
}

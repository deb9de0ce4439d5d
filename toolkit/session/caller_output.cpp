// Output to the caller's line and the local console. The caller gets ANSI-BBS sequences only
// when it has ANSI, and colours only when they change; the console gets every byte as the
// door wrote it, with colours and cursor moves through its own calls.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <string>

#include "toolkit/board/call_facts.h"
#include "toolkit/os/carrier_signal.h"
#include "toolkit/session/caller_output.h"
#include "toolkit/session/caller_session.h"

namespace {

enum class Audience { kBoth, kLocalOnly };

// A local call has no line, so Send may use session.line only after this test has passed.
bool LineShows(Audience audience) {
  CallerSession& session = Session();
  return audience == Audience::kBoth && session.line && !session.line_dead;
}

void Send(std::string_view bytes) {
  CallerSession& session = Session();
  if (bytes.empty() || session.line_dead) return;
  // The board's signal is looked at before the bytes go out. Inside the exit procedure that check
  // returns with the line marked dead, hence the second test of line_dead below.
  CheckBoardSignals();
  if (session.line_dead) return;
  switch (session.line->Send(bytes)) {
    case SendResult::kSent:
      break;
    case SendResult::kCarrierLost:
      LineGone(ExitCode::kCarrierLost);
      break;
    case SendResult::kStalled:
      LineGone(ExitCode::kCtsTimeOut);
      break;
  }
}

void SendText(std::string_view text) {
  CallerSession& session = Session();
  // The column tracker sees all text before it is sent. When the text itself changed the colour,
  // the remembered attribute no longer matches the caller's screen and is forgotten.
  std::string bytes = session.column.Pass(text);
  if (session.column.TakeAttributeChange()) session.attribute.Forget();
  Send(bytes);
}

// Runs before anything is written, so the console is chosen first, and a hang-up is noticed even
// when nothing goes to the line.
void Begin() {
  PrepareScreens();
  CheckBoardSignals();
}

bool ConsoleShows(Audience audience) {
  return audience == Audience::kBoth ? ConsoleInUse() : ConsoleIsTheSysops();
}

void Colour(int background, int foreground, Blink blink, Audience audience) {
  Begin();
  // Colour bytes go straight to Send, past the column tracker, so they cannot make SendText forget
  // the attribute just recorded.
  if (LineShows(audience) && Call().ansi)
    Send(Session().attribute.Change(background, foreground, blink));
  if (ConsoleShows(audience)) console::SetColour(background, foreground, blink);
}

void Put(std::string_view text, Audience audience) {
  Begin();
  if (LineShows(audience)) SendText(text);
  // Local-only text needs a console known to be the sysop's, and is marked so that the console can
  // tell it from the mirror of the caller's screen.
  if (ConsoleShows(audience))
    console::Write(
        text, audience == Audience::kBoth ? console::Output::kMirror : console::Output::kLocalOnly);
}

// ANSI wants the row first: column 5, row 10 gives ESC[10;5H.
std::string CursorPosition(int column, int row) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

void WriteInCurrentColour(std::string_view text) {
  Put(text, Audience::kBoth);
}

void DoorWrite(int background, int foreground, Blink blink, std::string_view text) {
  Colour(background, foreground, blink, Audience::kBoth);
  Put(text, Audience::kBoth);
}

void DoorWriteLn(int background, int foreground, Blink blink, std::string_view text) {
  DoorWrite(background, foreground, blink, text);
  DoorNewLine();
}

void DoorWriteLocal(int background, int foreground, Blink blink, std::string_view text) {
  Colour(background, foreground, blink, Audience::kLocalOnly);
  Put(text, Audience::kLocalOnly);
}

void DoorWriteLocalLn(int background, int foreground, Blink blink, std::string_view text) {
  DoorWriteLocal(background, foreground, blink, text);
  Put("\r\n", Audience::kLocalOnly);
}

void WriteStandardError(std::string_view text) {
  // A write may take only part of the text, so the rest is tried again; an interrupted write is
  // simply repeated.
  while (!text.empty()) {
    ssize_t put = ::write(STDERR_FILENO, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // nowhere left to say it
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

void DoorNewLine() {
  Put("\r\n", Audience::kBoth);
}

void DoorClearScreen() {
  Begin();
  // A caller without ANSI gets a form feed instead.
  if (LineShows(Audience::kBoth)) SendText(Call().ansi ? "\x1b[2J\x1b[H" : "\f");
  if (ConsoleInUse()) console::ClearScreen();
}

void DoorBackspace(std::string_view erase) {
  // With one space as erase, a cursor in column 10 steps to 9, blanks it, and steps back from 10
  // to 9. An empty erase only moves the cursor.
  std::string text = "\b";
  text += erase;
  text.append(erase.size(), '\b');
  Put(text, Audience::kBoth);
}

void DoorGotoXY(int column, int row) {
  Begin();
  if (LineShows(Audience::kBoth) && Call().ansi) SendText(CursorPosition(column, row));
  if (ConsoleInUse()) console::GotoXY(column, row);
}

void LocalGotoXY(int column, int row) {
  Begin();
  if (ConsoleInUse()) console::GotoXY(column, row);
}

int LocalCursorRow() {
  PrepareScreens();
  return console::CursorRow();
}

void Delay(std::chrono::milliseconds pause) {
  // A hang-up cuts the wait short: nobody is left to see the screen, and the board's
  // SIGKILL follows within seconds.
  auto until = std::chrono::steady_clock::now() + pause;
  // The hang-up only ends the pause here; the run itself ends at the next output or key wait that
  // checks the signals.
  while (!CarrierSignalled()) {
    // Rounded up, so that 0.4 ms left sleeps 1 ms instead of spinning on a zero timeout. Time is
    // measured against a fixed end, so an early wake does not lengthen the pause.
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // A negative timeout would make poll() wait without end.
    if (left.count() <= 0) return;
    pollfd wake{CarrierSignalDescriptor(), POLLIN, 0};
    ::poll(&wake, 1, static_cast<int>(left.count()));
  }
}

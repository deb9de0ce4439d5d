/*
 * Keeps the run's one session, made on first use, and swaps the local console and the caller's
 * line under it. PrepareScreens follows Toolkit.LocalMode; AttachCallerLine replaces the line and
 * starts the caller's screen and key state afresh.
 */
#include "toolkit/caller_session.h"

#include "toolkit/door_toolkit.h"

CallerSession& Session() {
  static CallerSession session;
  return session;
}

void PrepareScreens() {
  CallerSession& session = Session();
  console::Source wanted =
      Toolkit.LocalMode ? console::Source::kStandardIo : console::Source::kControllingTerminal;
  if (session.console_source == wanted) return;
  if (session.console_source) console::Restore();
  if (session.line_is_local_screen) {
    session.line->Close(true);
    session.line.reset();
    session.line_is_local_screen = false;
  }
  // Noted before opening, so a failed open is not retried at the next call.
  session.console_source = wanted;
  if (console::Open(wanted) || !Toolkit.LocalMode || session.line) return;
  session.line = OpenStdioLine();
  session.line_is_local_screen = true;
}

void AttachCallerLine(std::unique_ptr<Line> line) {
  CallerSession& session = Session();
  if (session.line) session.line->Close(true);
  session.line = std::move(line);
  session.line_is_local_screen = false;
  session.line_dead = false;
  session.input_ended = false;
  session.attribute.Forget();
  session.column = CallerColumn();
  session.keys.Clear();
}

void LineGone(int code) {
  if (InExitProcedure()) {
    Session().line_dead = true;
    return;
  }
  EndRun(code);
}

void CloseCallerSession() {
  CallerSession& session = Session();
  if (session.line) session.line->Close(Toolkit.KeepPortOpen);
  console::Restore();
}

void StartTestCall(std::unique_ptr<Line> line) {
  Toolkit.LocalMode = false;
  // PrepareScreens finds this already wanted and opens nothing.
  Session().console_source = console::Source::kControllingTerminal;
  AttachCallerLine(std::move(line));
  Session().clock = CallClock();
}

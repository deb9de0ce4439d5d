/*
 * Keeps the state of the live call that output and key waits share, and settles which console goes
 * with the line. PrepareScreens runs before output or a key wait and acts only when the wanted
 * console changes, as it can once the drop file is read. A lost line or a board signal ends in
 * LineGone, which either ends the run or, during the exit procedure, marks the line dead.
 */
#include "toolkit/session/caller_session.h"

#include <chrono>

#include "toolkit/board/call_facts.h"
#include "toolkit/os/carrier_signal.h"
#include "toolkit/run/debug_log.h"
#include "toolkit/run/run_end.h"
#include "toolkit/run/switches.h"

CallerSession& Session() {
  static CallerSession session;
  return session;
}

int Door32Socket() {
  return Call().drop_kind == DropFileKind::kDoor32Sys ? Call().drop_socket : -1;
}

void PrepareScreens() {
  CallerSession& session = Session();
  console::Source wanted = Call().local_mode ? console::Source::kStandardIo
                           : LineOnStandardIo(Door32Socket())
                               ? console::Source::kControllingTerminal
                               : console::Source::kTerminalBesideTheLine;
  // The source is remembered even when opening fails, so a failed open is not repeated at every
  // write.
  if (session.console_source == wanted) return;
  session.console_source = wanted;
  if (session.console_in_use) {
    // Output before the drop file was read went to standard I/O. When that now carries the
    // caller, the console is given back and the call goes on without one.
    console::Restore();
    session.console_in_use = false;
    if (wanted != console::Source::kTerminalBesideTheLine) return;
  }
  session.console_in_use = console::Open(wanted);
}

bool ConsoleInUse() {
  return Session().console_in_use && console::IsOpen();
}

bool ConsoleIsTheSysops() {
  return ConsoleInUse() &&
         (Session().console_source != console::Source::kStandardIo || Call().drop_file_read);
}

void AttachCallerLine(std::unique_ptr<Line> line) {
  CallerSession& session = Session();
  // The replaced line is closed with its port kept open, whatever the switch says.
  if (session.line) session.line->Close(true);
  session.line = std::move(line);
  session.line_dead = false;
  session.input_ended = false;
  // What was known of the old line's colour, column and half-received keys does not hold for the
  // new one.
  session.attribute.Forget();
  session.column = CallerColumn();
  session.keys.Clear();
}

void LineGone(ExitCode code) {
  // The run is already ending, so EndRun is not called again; the log entry is written only the
  // first time.
  if (InExitProcedure()) {
    if (!Session().line_dead) DebugLog("Line gone while exiting: output to the caller dropped");
    Session().line_dead = true;
    return;
  }
  DebugLog(code == ExitCode::kCtsTimeOut     ? "Line would not take output for the stall timeout"
           : code == ExitCode::kEndedByBoard ? "The board ended the call"
                                             : "Carrier lost");
  EndRun(code);
}

void CheckBoardSignals() {
  if (CarrierSignalled())
    LineGone(BoardEndedCall() ? ExitCode::kEndedByBoard : ExitCode::kCarrierLost);
}

void CloseCallerSession() {
  CallerSession& session = Session();
  if (session.line) session.line->Close(Switches().keep_port_open);
  if (session.console_in_use) console::Restore();
}

void StartTestCall(std::unique_ptr<Line> line) {
  Call.Update([](CallFacts& call) { call.local_mode = false; });
  // With this source noted as already asked for, PrepareScreens returns early when it would choose
  // it, and no console is opened.
  Session().console_source = console::Source::kControllingTerminal;
  Session().console_in_use = false;
  AttachCallerLine(std::move(line));
  Session().clock = CallClock();
}

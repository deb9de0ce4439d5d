#pragma once
// toolkit/session/: the live call: the line and the console together, output, input, key
// waits, colours, the status panel, the board's signals watched from the key waits.
//
// What the caller output and the key wait share inside the toolkit: the caller's line (none
// in a local call), which local console is in use, and what is known of the caller's screen
// and keys.

#include <memory>
#include <optional>

#include "toolkit/console/local_console.h"
#include "toolkit/line/line.h"
#include "toolkit/run/call_clock.h"
#include "toolkit/run/exit_code.h"
#include "toolkit/session/ansi_colour.h"
#include "toolkit/session/caller_column.h"
#include "toolkit/session/caller_key_filter.h"

struct CallerSession {
  std::unique_ptr<Line> line;
  bool line_dead = false;    // during the exit procedure, output to a dead line is dropped
  bool input_ended = false;  // the keys already received are still handed out, then the end
  std::optional<console::Source> console_source;  // the console asked for, opened or not
  bool console_in_use = false;
  CallerAttribute attribute;
  CallerColumn column;
  CallerKeyFilter keys;
  CallClock clock;
};

/// The run's one session; ResetToolkit() starts it afresh.
CallerSession& Session();

/// The socket a DOOR32.SYS call was handed (-1: none, or not a DOOR32.SYS call).
int Door32Socket();
/// Opens the console the call's mode needs, when not done yet: standard I/O in a local call,
/// the controlling terminal for a remote one.
void PrepareScreens();
/// True when the console is open for this call and output and keys go through it.
bool ConsoleInUse();
/// Whether the console is the sysop's alone. Until the drop file has said the call is
/// local, a console on standard I/O may be the caller's line: what is meant for the sysop
/// only is not written there.
bool ConsoleIsTheSysops();
/// The caller's line of a remote call.
void AttachCallerLine(std::unique_ptr<Line> line);
/// Ends the run for a line that is gone (carrier lost, or stalled: CTS time-out); inside the exit
/// procedure the line is only marked dead, so the exit hook can finish its files.
void LineGone(ExitCode code);
/// After the board's signal, the line is gone as LineGone says: SIGHUP as a lost carrier,
/// SIGTERM as the board ending the call.
void CheckBoardSignals();
/// Restores the line and the console at the end of the run.
void CloseCallerSession();

/// For tests: a fresh session of a remote call on line, with no local console.
void StartTestCall(std::unique_ptr<Line> line);

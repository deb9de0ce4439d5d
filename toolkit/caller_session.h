#pragma once
// What the caller output and the key wait share inside the toolkit: the caller's line (none
// in a local call), which local console is in use, and what is known of the caller's screen
// and keys.

#include <memory>
#include <optional>

#include "toolkit/ansi_colour.h"
#include "toolkit/call_clock.h"
#include "toolkit/caller_column.h"
#include "toolkit/caller_key_filter.h"
#include "toolkit/line.h"
#include "toolkit/local_console.h"

struct CallerSession {
  std::unique_ptr<Line> line;
  // A local call without a console: standard I/O stands in for it, taking the local-only
  // output too, and its keys are local keys.
  bool line_is_local_screen = false;
  bool line_dead = false;    // during the exit procedure, output to a dead line is dropped
  bool input_ended = false;  // the keys already received are still handed out, then the end
  std::optional<console::Source> console_source;  // the console asked for, opened or not
  CallerAttribute attribute;
  CallerColumn column;
  CallerKeyFilter keys;
  CallClock clock;
};

CallerSession& Session();

/// Opens what the call's mode needs and has not been opened yet: the console of standard
/// I/O in a local call (or standard I/O itself when there is no console), the controlling
/// terminal's console for a remote call.
void PrepareScreens();
/// The caller's line of a remote call.
void AttachCallerLine(std::unique_ptr<Line> line);
/// Ends the run for a line that is gone (1 carrier lost, 7 stalled); inside the exit
/// procedure the line is only marked dead, so the exit hook can finish its files.
void LineGone(int code);
/// Restores the line and the console at the end of the run.
void CloseCallerSession();

/// For tests: a fresh session of a remote call on line, with no local console.
void StartTestCall(std::unique_ptr<Line> line);

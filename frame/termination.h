#pragma once
// Every end of a run: the exit hook, the hang-up screens and log lines, the error log, and
// the farewell of a normal call.

#include <cstdint>
#include <string>

#include "toolkit/run/exit_code.h"
#include "toolkit/run/run_end.h"

/// The node's error log is <prefix><node>.<extension> in the door directory: VARRA1.ERR.
inline constexpr char kErrorLogPrefix[] = "VARRA";
inline constexpr char kErrorLogExtension[] = "ERR";

/// The exit hook of a call: records abnormal ends in VARRA<node>.ERR and tells caller and
/// sysop why the call ended, as the code's row says (exit_reasons.h). A runtime error, or a
/// code without a row, keeps its number; every other end is then a run ending with 0.
void ReportEndOfRun();
/// The farewell and the closing activity-log lines of a normal call.
void EndOfCall(bool record_changed);
/// Writes the runtime error's entry to the node's error log VARRA<node>.ERR and clears its
/// location, so that nothing reports it a second time.
void WriteRuntimeErrorEntry(const RuntimeErrorInfo& error);

#pragma once
// How a run ends. Every end, an exit code or a runtime error, runs the toolkit's exit
// procedure and through it ExitHook exactly once; the process then exits with the code
// finally in force.

#include <cstdint>

#include "toolkit/os/code_location.h"
#include "toolkit/run/exit_code.h"

/// Ends the run with code. Called again while the exit procedure runs (the exit hook ending
/// the run with another code), it only replaces the code in force and stops the hook there.
[[noreturn]] void EndRun(ExitCode code);

/// An unhandled failure with its DOS-style error number; the location is any stable code
/// location, split into two 16-bit halves for the error log.
[[noreturn]] void RunError(int code, CodeLocation where = CodeLocation::Here());

struct RuntimeErrorInfo {
  bool pending = false;
  int code = 0;
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

/// The pending runtime error, if any, as the exit hook sees it.
const RuntimeErrorInfo& PendingRuntimeError();
/// Clears the error location, so that nothing reports the error a second time.
void ClearErrorLocation();
/// The exit code in force (when no runtime error is pending).
ExitCode ExitCodeInForce();
/// True from the moment the exit procedure starts.
bool InExitProcedure();

/// Cleanup run as the very last step of every run (console restore, line flush), newest first.
void AtRunEnd(void (*cleanup)());

#pragma once
// How a run ends. Every end, an exit code or a runtime error, unwinds to RunToEnd in the
// outermost frame of the run, which then runs the toolkit's exit procedure and through it
// ExitHook exactly once, and returns the code finally in force. Nothing below it ends the
// process.

#include <cstdint>
#include <functional>

#include "toolkit/os/code_location.h"
#include "toolkit/os/file_error.h"
#include "toolkit/run/exit_code.h"

/// What EndRun throws; only RunToEnd catches it.
struct RunEnded {
  int code = 0;
};

/// Ends the run with code. Called again while the exit procedure runs (the exit hook ending
/// the run with another code), it only replaces the code in force and stops the hook there.
[[noreturn]] void EndRun(ExitCode code);
/// Ends a sysop command run from the shell (not by a board) with its exit status, through
/// the same exit procedure.
[[noreturn]] void EndShellCommand(int status);

/// An unhandled failure with its DOS-style error number, thrown as a FileError; the
/// location is any stable code location, split into two 16-bit halves for the error log.
[[noreturn]] void RunError(int code, CodeLocation where = CodeLocation::Here());

/// Runs body as the run. Once EndRun or an unhandled FileError ends it (or it returns, an
/// end with 0), runs the exit procedure, then the cleanups, and returns the exit code in
/// force (0-255). Every end from inside the exit procedure or a cleanup stops it there and
/// replaces the code. Afterwards the run's end state is as at the start.
int RunToEnd(const std::function<void()>& body);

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

/// The toolkit's exit procedure, run by RunToEnd once the run has ended.
void SetExitProcedure(void (*procedure)());
/// Cleanup run as the very last step of every run (console restore, line flush), newest first.
void AtRunEnd(void (*cleanup)());

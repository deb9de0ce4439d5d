#pragma once
// How a run ends. Every end, an exit code or a runtime error, unwinds to RunToEnd in the
// outermost frame of the run, which then runs the toolkit's exit procedure and through it
// ExitHook exactly once, and returns the code finally in force. Nothing below it ends the
// process.

#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/os/code_location.h"
#include "toolkit/os/file_error.h"
#include "toolkit/run/exit_code.h"
#include "toolkit/run/shell_status.h"

/// What EndRun and EndShellCommand throw; only RunToEnd catches it. The status is the
/// process's: an exit code for the board, or a sysop command's status for the shell.
struct RunEnded {
  int status = 0;
};

/// Ends the run with code. Called again while the exit procedure runs (the exit hook ending
/// the run with another code), it only replaces the code in force and stops the hook there.
[[noreturn]] void EndRun(ExitCode code);
/// Ends a sysop command run from the shell (not by a board) with its exit status, through
/// the same exit procedure.
[[noreturn]] void EndShellCommand(ShellStatus status);

/// Runs body as the run. Once EndRun, an unhandled FileError or any other exception ends it
/// (or it returns, an end with 0), runs the exit procedure, then the cleanups, and returns
/// the exit code in force (0-255). A FileError is a runtime error with its DOS-style number;
/// std::bad_alloc is one with 203 and any other std::exception one with 217. Every end from
/// inside the exit procedure or a cleanup stops it there and replaces the code. Afterwards
/// the run's end state is as at the start.
int RunToEnd(const std::function<void()>& body);

struct RuntimeErrorInfo {
  bool pending = false;
  DosError code = DosError::kReadError;
  // Any stable code location, split into two 16-bit halves for the error log.
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  std::string cause;    // the file, operation and reason, or the exception's text
  int errno_value = 0;  // the system's reason (0 for an exception)
  CodeLocation where;   // where the failure was raised (a file of "" for an exception)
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

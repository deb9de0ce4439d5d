/*
 * Ends a run by exception: EndRun and EndShellCommand throw, and RunToEnd passes the body, the
 * exit procedure and the cleanups one after another through RunEndingStep, which turns what it
 * catches into an exit code. All of them share one static RunEndState, which is reset at the end,
 * so the exit procedure and cleanups have to be registered anew for another run.
 */
#include "toolkit/run/run_end.h"

#include <exception>
#include <new>
#include <string_view>
#include <vector>

namespace {

struct RunEndState {
  int exit_code = 0;
  bool in_exit_procedure = false;
  RuntimeErrorInfo error;
  void (*exit_procedure)() = nullptr;
  std::vector<void (*)()> cleanups;
};

RunEndState& State() {
  static RunEndState state;
  return state;
}

// FNV-1a over the file's base name and line: stable from run to run and build to build.
std::uint32_t LocationHash(const CodeLocation& where) {
  std::string_view file = where.file;
  if (auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  auto mix = [&hash](unsigned char c) {
    hash ^= c;
    hash *= 16777619u;
  };
  for (char c : file)
    mix(static_cast<unsigned char>(c));
  for (std::uint_least32_t line = where.line; line != 0; line /= 10)
    mix(static_cast<unsigned char>('0' + line % 10));
  return hash;
}

// A runtime error is recorded for the exit hook only when it ends the run itself, not when
// it ends the exit procedure.
void EndWithRuntimeError(DosError code, std::string cause, int errno_value, CodeLocation where) {
  RunEndState& state = State();
  state.exit_code = static_cast<int>(code);
  // The code above is replaced even so, but the error that ended the body stays on record.
  if (state.in_exit_procedure) return;
  std::uint32_t hash = LocationHash(where);
  state.error = {true,
                 code,
                 static_cast<std::uint16_t>(hash >> 16),
                 static_cast<std::uint16_t>(hash & 0xFFFF),
                 std::move(cause),
                 errno_value,
                 where};
}

// Runs step; an end from inside it stops it there and replaces the code in force.
void RunEndingStep(const std::function<void()>& step) {
  // std::bad_alloc derives from std::exception, so its handler has to stand before the general one
  // to keep its own number.
  try {
    step();
  } catch (const RunEnded& end) {
    State().exit_code = end.status;
  } catch (const FileError& error) {
    EndWithRuntimeError(error.error, error.Cause(), error.errno_value, error.where);
  } catch (const std::bad_alloc& error) {
    EndWithRuntimeError(DosError::kOutOfMemory, std::string("out of memory: ") + error.what(), 0,
                        {});
  } catch (const std::exception& error) {
    EndWithRuntimeError(DosError::kUnhandledException,
                        std::string("unhandled exception: ") + error.what(), 0, {});
  }
}

}  // namespace

void EndRun(ExitCode code) {
  throw RunEnded{static_cast<int>(code)};
}

void EndShellCommand(ShellStatus status) {
  throw RunEnded{static_cast<int>(status)};
}

int RunToEnd(const std::function<void()>& body) {
  RunEndState& state = State();
  state.exit_code = 0;
  RunEndingStep(body);
  // Set before the exit procedure and left on through the cleanups, so an error in either changes
  // only the code.
  state.in_exit_procedure = true;
  if (state.exit_procedure) RunEndingStep(state.exit_procedure);
  RunEndingStep([&state] {
    while (!state.cleanups.empty()) {
      void (*cleanup)() = state.cleanups.back();
      // Taken off the list before it runs, so a cleanup may register another, which then runs
      // next.
      state.cleanups.pop_back();
      cleanup();
    }
  });
  // Keeps the low eight bits, all a process status can carry: 256 becomes 0 and 300 becomes 44.
  // Read before the reset below wipes it.
  int code = state.exit_code & 0xFF;
  state = RunEndState();
  return code;
}

const RuntimeErrorInfo& PendingRuntimeError() {
  return State().error;
}

void ClearErrorLocation() {
  // Only the flag is cleared; the code, cause and location can still be read.
  State().error.pending = false;
}

ExitCode ExitCodeInForce() {
  return static_cast<ExitCode>(State().exit_code & 0xFF);
}

bool InExitProcedure() {
  return State().in_exit_procedure;
}

void SetExitProcedure(void (*procedure)()) {
  State().exit_procedure = procedure;
}

void AtRunEnd(void (*cleanup)()) {
  State().cleanups.push_back(cleanup);
}

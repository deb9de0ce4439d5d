#include "toolkit/run/run_end.h"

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

// Runs step; an end from inside it stops it there and replaces the code in force. A
// runtime error is recorded for the exit hook only when it ends the run itself, not when
// it ends the exit procedure.
void RunEndingStep(const std::function<void()>& step) {
  RunEndState& state = State();
  try {
    step();
  } catch (const RunEnded& end) {
    state.exit_code = end.code;
  } catch (const FileError& error) {
    state.exit_code = error.code;
    if (!state.in_exit_procedure) {
      std::uint32_t hash = LocationHash(error.where);
      state.error = {true, error.code, static_cast<std::uint16_t>(hash >> 16),
                     static_cast<std::uint16_t>(hash & 0xFFFF)};
    }
  }
}

}  // namespace

void EndRun(ExitCode code) {
  throw RunEnded{static_cast<int>(code)};
}

void EndShellCommand(int status) {
  throw RunEnded{status};
}

void RunError(int code, CodeLocation where) {
  throw FileError{code, where};
}

int RunToEnd(const std::function<void()>& body) {
  RunEndState& state = State();
  state.exit_code = 0;
  RunEndingStep(body);
  state.in_exit_procedure = true;
  if (state.exit_procedure) RunEndingStep(state.exit_procedure);
  RunEndingStep([&state] {
    while (!state.cleanups.empty()) {
      void (*cleanup)() = state.cleanups.back();
      state.cleanups.pop_back();
      cleanup();
    }
  });
  int code = state.exit_code & 0xFF;
  state = RunEndState();
  return code;
}

const RuntimeErrorInfo& PendingRuntimeError() {
  return State().error;
}

void ClearErrorLocation() {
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

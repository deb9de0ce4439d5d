#include "toolkit/run/run_end.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "toolkit/door_toolkit.h"

namespace {

struct RunEndState {
  int exit_code = 0;
  bool in_exit_procedure = false;
  RuntimeErrorInfo error;
  std::vector<void (*)()> cleanups;
};

RunEndState& State() {
  static RunEndState state;
  return state;
}

[[noreturn]] void FinishProcess() {
  RunEndState& state = State();
  auto cleanups = state.cleanups;
  state.cleanups.clear();
  for (auto it = cleanups.rbegin(); it != cleanups.rend(); ++it)
    (*it)();
  std::exit(state.exit_code & 0xFF);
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

// Both ends: an exit code, or a runtime error with its number as the code.
[[noreturn]] void EndRunWith(int code) {
  RunEndState& state = State();
  state.exit_code = code;
  if (state.in_exit_procedure) FinishProcess();
  state.in_exit_procedure = true;
  ToolkitExitProcedure();
  FinishProcess();
}

}  // namespace

void EndRun(ExitCode code) {
  EndRunWith(static_cast<int>(code));
}

void RunError(int code, CodeLocation where) {
  RunEndState& state = State();
  if (!state.in_exit_procedure) {
    std::uint32_t hash = LocationHash(where);
    state.error = {true, code, static_cast<std::uint16_t>(hash >> 16),
                   static_cast<std::uint16_t>(hash & 0xFFFF)};
  }
  EndRunWith(code);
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

void AtRunEnd(void (*cleanup)()) {
  State().cleanups.push_back(cleanup);
}

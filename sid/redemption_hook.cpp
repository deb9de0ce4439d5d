#include "sid/redemption_hook.h"

#include <cerrno>
#include <chrono>

#include "frame/activity_log.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/child_process.h"
#include "toolkit/run/run_environment.h"

namespace {

// A hook that prints megabytes leaves its last 64 KiB in the debug log: the error that
// made it fail comes at the end.
constexpr std::size_t kMostOutputLogged = 64 * 1024;

// The end of the hook's output, logged line by line once it has ended.
class HookOutput {
 public:
  void Take(std::string_view bytes) {
    kept_.append(bytes);
    if (kept_.size() > 2 * kMostOutputLogged) Trim();
  }
  void Log() {
    Trim();
    std::string line;
    for (char c : kept_) {
      if (c == '\n') {
        LogLine(line);
      } else if (c != '\r') {
        line += c;
      }
    }
    LogLine(line);
    kept_.clear();
  }

 private:
  void Trim() {
    if (kept_.size() <= kMostOutputLogged) return;
    dropped_ += kept_.size() - kMostOutputLogged;
    kept_.erase(0, kept_.size() - kMostOutputLogged);
  }
  void LogLine(std::string& line) {
    if (dropped_ > 0) {
      DebugLog("Redemption hook: (the first " + std::to_string(dropped_) +
               " bytes of its output are not logged)");
      dropped_ = 0;
    }
    if (!line.empty()) DebugLog("Redemption hook: " + line);
    line.clear();
  }

  std::string kept_;
  std::size_t dropped_ = 0;
};

// What a sysop needs to put right a hook that did not start.
std::string FailureText(const ChildOutcome& outcome, std::string_view hook) {
  std::string text = ChildOutcomeText(outcome);
  if (outcome.end != ChildOutcome::End::kNotStarted) return text;
  if (outcome.status == ENOEXEC) return text + ": a hook script needs a #! line first";
  if ((outcome.status == ENOENT || outcome.status == ENOTDIR) &&
      hook.find(' ') != std::string_view::npos)
    return text + ": VARORA_ON_REDEEM names one program, with no arguments";
  return text;
}

}  // namespace

bool RedemptionHookSet() {
  return !Environment().redemption_hook.empty();
}

HookResult RunRedemptionHook(std::string_view sid,
                             const std::vector<std::pair<std::string, std::string>>& values) {
  const std::string& hook = Environment().redemption_hook;
  if (hook.empty()) return {};
  std::string failed = "Redemption hook failed for SID #" + std::string(sid) + " (";
  // A relative name would depend on the directory the board starts the door in.
  if (hook[0] != '/') {
    DoorLog().Write(log_marker::kError, failed + "not an absolute path)");
    return {HookResult::End::kFailed, "not an absolute path"};
  }
  HookOutput output;
  std::function<void(std::string_view)> take;
  if (Switches().debug_log_on) take = [&output](std::string_view bytes) { output.Take(bytes); };
  ChildOutcome outcome = RunChild(hook, values, Timings().hook_limit, take, CallerGoneWatch());
  output.Log();
  if (outcome.end == ChildOutcome::End::kLeft) {
    // The board ends a door soon after a hang-up: the closing lines come first.
    DoorLog().Write(log_marker::kWarning,
                    "The caller hung up while the redemption hook ran for SID #" +
                        std::string(sid) + ": it goes on alone up to its time limit");
    EndRun(ExitCode::kCarrierLost);
  }
  if (outcome.end == ChildOutcome::End::kExited && outcome.status == 0) {
    DoorLog().Write(log_marker::kStep, "Redemption hook ran for SID #" + std::string(sid));
    return {HookResult::End::kRan, ""};
  }
  std::string reason = FailureText(outcome, hook);
  DoorLog().Write(log_marker::kError, failed + reason + ")");
  // A hook that may have done part of its work is never run again.
  bool cut_short = outcome.end == ChildOutcome::End::kSignalled ||
                   outcome.end == ChildOutcome::End::kTimedOut ||
                   outcome.end == ChildOutcome::End::kUnknown;
  return {cut_short ? HookResult::End::kCutShort : HookResult::End::kFailed, reason};
}

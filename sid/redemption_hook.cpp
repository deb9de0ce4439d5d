#include "sid/redemption_hook.h"

#include <chrono>
#include <cstdlib>

#include "frame/activity_log.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/child_process.h"

namespace {

constexpr std::chrono::seconds kHookTimeLimit{30};
// A hook that prints megabytes fills the debug log with its first 64 KiB only.
constexpr std::size_t kMostOutputLogged = 64 * 1024;

// The hook's output, line by line, into the debug log.
class HookOutput {
 public:
  void Take(std::string_view bytes) {
    for (char c : bytes) {
      if (logged_ >= kMostOutputLogged) return;
      ++logged_;
      if (c == '\n') {
        Flush();
      } else if (c != '\r') {
        line_ += c;
      }
    }
  }
  void Flush() {
    if (!line_.empty()) DebugLog("Redemption hook: " + line_);
    line_.clear();
  }

 private:
  std::string line_;
  std::size_t logged_ = 0;
};

void LogStep(std::string_view marker, const std::string& text) {
  DoorLog().Write(marker, text);
  DoorLog().Flush();
}

}  // namespace

bool RedemptionHookSet() {
  const char* hook = std::getenv("VARORA_ON_REDEEM");
  return hook && *hook;
}

HookResult RunRedemptionHook(std::string_view sid,
                             const std::vector<std::pair<std::string, std::string>>& values) {
  if (!RedemptionHookSet()) return {};
  const char* hook = std::getenv("VARORA_ON_REDEEM");
  std::string failed = "Redemption hook failed for SID #" + std::string(sid) + " (";
  // A relative name would depend on the directory the board starts the door in.
  if (hook[0] != '/') {
    LogStep(" <E> ", failed + "not an absolute path)");
    return {HookResult::End::kFailed, "not an absolute path"};
  }
  HookOutput output;
  std::function<void(std::string_view)> take;
  if (Switches().DebugLogOn) take = [&output](std::string_view bytes) { output.Take(bytes); };
  ChildOutcome outcome = RunChild(hook, values, kHookTimeLimit, take);
  output.Flush();
  if (outcome.end == ChildOutcome::End::kExited && outcome.status == 0) {
    LogStep(" <*> ", "Redemption hook ran for SID #" + std::string(sid));
    return {HookResult::End::kRan, ""};
  }
  std::string reason = ChildOutcomeText(outcome);
  LogStep(" <E> ", failed + reason + ")");
  bool cut_short =
      outcome.end == ChildOutcome::End::kSignalled || outcome.end == ChildOutcome::End::kTimedOut;
  return {cut_short ? HookResult::End::kCutShort : HookResult::End::kFailed, reason};
}

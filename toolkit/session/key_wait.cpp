// The key wait: sleeps in poll() on the caller's line, the local keyboard and the hang-up
// signals, and at every wake supervises the call (carrier, time left, inactivity, the
// board's semaphores, the status panel). Hot keys run from inside it, so it is re-entrant:
// the sysop's chat waits for keys within a wait.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "toolkit/session/key_wait.h"

#include "toolkit/os/carrier_signal.h"
#include "toolkit/run/debug_log.h"
#include "toolkit/run/run_end.h"
#include "toolkit/run/switches.h"
#include "toolkit/session/board_watch.h"
#include "toolkit/session/call_time.h"
#include "toolkit/session/caller_session.h"
#include "toolkit/session/door_hooks.h"
#include "toolkit/session/status_panel.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLongestSleepMs = 1000;

// A key wait inside the exit procedure on a line that is gone: the exit hook gets an Enter,
// so it runs to its end.
constexpr DoorKey kEnterFromDeadLine{13, false, KeySource::kCaller};

void Supervise(Clock::time_point now) {
  CallerSession& session = Session();
  CheckBoardSignals();
  // The exit procedure's own waits end nothing: the run is ending already.
  if (InExitProcedure()) return;
  int left = MinutesLeft();
  if (left <= 0) {
    DebugLog("Time limit reached");
    EndRun(ExitCode::kTimeLimit);
  }
  if (session.clock.Inactive(Switches().inactivity_limit, now)) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Switches().inactivity_limit);
    DebugLog("No key for " + std::to_string(seconds.count()) + " seconds");
    EndRun(ExitCode::kInactivity);
  }
  if (session.clock.LowTimeHookDue(left) && Hooks().low_time_hook) Hooks().low_time_hook();
  BoardChecksTick();
  if (ConsoleInUse()) StatusPanelTick();
}

std::string KeyText(const DoorKey& key) {
  std::string text;
  if (key.extended) text += '\0';
  text += static_cast<char>(key.code);
  return text;
}

// A local key the toolkit uses itself: a hot key (its procedure runs here) or a sysop key.
bool TakenByToolkit(const DoorKey& key) {
  if (Hooks().hot_keys_on) {
    std::string text = KeyText(key);
    for (const HotKey& hot : Hooks().hot_key_table) {
      if (hot.procedure && !hot.key.empty() && hot.key == text) {
        hot.procedure();
        Session().clock.Activity(Clock::now());
        return true;
      }
    }
  }
  return HandleSysopKey(key);
}

std::optional<DoorKey> LocalKey(DoorKey key) {
  key.source = KeySource::kLocal;
  Session().clock.Activity(Clock::now());
  if (TakenByToolkit(key)) return std::nullopt;
  return key;
}

// The next key from the line, if one is complete; ends the run once the line is gone and
// every key received before is handed out.
std::optional<DoorKey> LineKey(Clock::time_point now) {
  CallerSession& session = Session();
  if (!session.line) return std::nullopt;
  if (session.line_dead) return kEnterFromDeadLine;
  if (!session.input_ended) {
    std::string bytes;
    bool up = session.line->Receive(bytes);
    session.keys.Feed(bytes, now);
    if (!up || session.line->CarrierLost()) {
      session.input_ended = true;
      session.keys.Flush();
    }
  }
  if (auto key = session.keys.Next(now)) {
    session.clock.Activity(now);
    return key;
  }
  if (!session.input_ended) return std::nullopt;
  if (InExitProcedure()) return kEnterFromDeadLine;
  LineGone(ExitCode::kCarrierLost);
  return kEnterFromDeadLine;
}

std::optional<DoorKey> ConsoleKey() {
  while (ConsoleInUse()) {
    std::optional<DoorKey> key = console::ReadKey();
    if (!key) return std::nullopt;
    if (auto kept = LocalKey(*key)) return kept;
  }
  return std::nullopt;
}

int SleepMs(Clock::time_point now) {
  int sleep = kLongestSleepMs;
  int console_pending = ConsoleInUse() ? console::EscapeTimeoutMs() : -1;
  for (int pending : {console_pending, Session().keys.TimeoutMs(now)})
    if (pending >= 0) sleep = std::min(sleep, pending);
  return sleep;
}

// Sleeps until a key, a hang-up signal or the timeout.
void Sleep(Clock::time_point now) {
  CallerSession& session = Session();
  pollfd fds[3];
  nfds_t count = 0;
  if (session.line && !session.input_ended)
    fds[count++] = {session.line->InputDescriptor(), POLLIN, 0};
  if (int console_fd = ConsoleInUse() ? console::InputDescriptor() : -1; console_fd >= 0)
    fds[count++] = {console_fd, POLLIN, 0};
  if (int signal_fd = CarrierSignalDescriptor(); signal_fd >= 0)
    fds[count++] = {signal_fd, POLLIN, 0};
  ::poll(fds, count, SleepMs(now));
  DrainCarrierSignalDescriptor();
}

}  // namespace

void WatchedPause(int milliseconds) {
  CallerSession& session = Session();
  bool watch_line = session.line && !InExitProcedure();
  // A caller who has hung up, keys typed before or not, is gone.
  if (watch_line && session.input_ended) LineGone(ExitCode::kCarrierLost);
  // The line is watched for its hang-up only: keys typed meanwhile stay for the next wait.
  pollfd fds[2];
  nfds_t count = 0;
  if (watch_line) fds[count++] = {session.line->InputDescriptor(), 0, 0};
  if (int signal_fd = CarrierSignalDescriptor(); signal_fd >= 0)
    fds[count++] = {signal_fd, POLLIN, 0};
  ::poll(fds, count, milliseconds);
  DrainCarrierSignalDescriptor();
  CheckBoardSignals();
  if (watch_line && ((fds[0].revents & (POLLHUP | POLLERR)) || session.line->CarrierLost()))
    LineGone(ExitCode::kCarrierLost);
}

ChildWatch CallerGoneWatch() {
  ChildWatch watch;
  CallerSession& session = Session();
  bool watch_line = session.line && !InExitProcedure();
  if (watch_line) watch.wake_on.push_back({session.line->InputDescriptor(), 0, 0});
  if (int signal_fd = CarrierSignalDescriptor(); signal_fd >= 0)
    watch.wake_on.push_back({signal_fd, POLLIN, 0});
  watch.leave = [watch_line] {
    DrainCarrierSignalDescriptor();
    if (CarrierSignalled()) return true;
    CallerSession& session = Session();
    if (!watch_line || session.input_ended) return watch_line;
    pollfd line{session.line->InputDescriptor(), 0, 0};
    return (::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR))) ||
           session.line->CarrierLost();
  };
  return watch;
}

DoorKey DoorGetKey() {
  PrepareScreens();
  Session().clock.Activity(Clock::now());
  for (;;) {
    auto now = Clock::now();
    Supervise(now);
    if (auto key = LineKey(now)) return *key;
    if (auto key = ConsoleKey()) return *key;
    Sleep(now);
  }
}

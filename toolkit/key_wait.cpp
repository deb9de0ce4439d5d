// The key wait: sleeps in poll() on the caller's line, the local keyboard and the hang-up
// signals, and at every wake supervises the call (carrier, time left, inactivity, the
// board's semaphores, the status panel). Hot keys run from inside it, so it is re-entrant:
// the sysop's chat waits for keys within a wait.
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

#include "toolkit/caller_session.h"
#include "toolkit/carrier_signal.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/supervision.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLongestSleepMs = 1000;

// A key wait inside the exit procedure on a line that is gone: the exit hook gets an Enter,
// so it runs to its end.
constexpr DoorKey kEnterFromDeadLine{13, false, KeySource::kCaller};

void Supervise(Clock::time_point now) {
  CallerSession& session = Session();
  if (CarrierSignalled()) LineGone(1);
  // The exit procedure's own waits end nothing: the run is ending already.
  if (InExitProcedure()) return;
  int left = MinutesLeft();
  if (left <= 0) EndRun(2);
  if (session.clock.Inactive(Toolkit.InactivityMinutes, now)) EndRun(3);
  if (session.clock.LowTimeHookDue(left) && Toolkit.LowTimeHook) Toolkit.LowTimeHook();
  BoardChecksTick();
  console::StatusPanelTick();
}

std::string KeyText(const DoorKey& key) {
  std::string text;
  if (key.extended) text += '\0';
  text += static_cast<char>(key.code);
  return text;
}

// A local key the toolkit uses itself: a hot key (its procedure runs here) or a sysop key.
bool TakenByToolkit(const DoorKey& key) {
  if (Toolkit.HotKeysOn) {
    std::string text = KeyText(key);
    for (const HotKey& hot : Toolkit.HotKeyTable) {
      if (hot.procedure && !hot.key.empty() && hot.key == text) {
        hot.procedure();
        Session().clock.Activity(Clock::now());
        return true;
      }
    }
  }
  return console::HandleSysopKey(key);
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
  while (auto key = session.keys.Next(now)) {
    session.clock.Activity(now);
    if (!session.line_is_local_screen) return key;
    if (auto kept = LocalKey(*key)) return kept;
  }
  if (!session.input_ended) return std::nullopt;
  if (InExitProcedure()) return kEnterFromDeadLine;
  LineGone(1);
  return kEnterFromDeadLine;
}

std::optional<DoorKey> ConsoleKey() {
  while (console::IsOpen()) {
    std::optional<DoorKey> key = console::ReadKey();
    if (!key) return std::nullopt;
    if (auto kept = LocalKey(*key)) return kept;
  }
  return std::nullopt;
}

int SleepMs(Clock::time_point now) {
  int sleep = kLongestSleepMs;
  for (int pending : {console::EscapeTimeoutMs(), Session().keys.TimeoutMs(now)})
    if (pending >= 0) sleep = std::min(sleep, pending);
  return sleep;
}

// Sleeps until a key, a signal or the timeout. A descriptor that woke the last sleep and
// gave nothing (a console at end of file) sits this one out, so nothing spins.
void Sleep(Clock::time_point now, bool& console_idle) {
  CallerSession& session = Session();
  pollfd fds[3];
  nfds_t count = 0;
  int console_fd = console::IsOpen() ? console::InputDescriptor() : -1;
  if (session.line && !session.input_ended)
    fds[count++] = {session.line->InputDescriptor(), POLLIN, 0};
  int console_slot = -1;
  if (console_fd >= 0 && !console_idle) {
    console_slot = static_cast<int>(count);
    fds[count++] = {console_fd, POLLIN, 0};
  }
  int signal_fd = CarrierSignalDescriptor();
  if (signal_fd >= 0) fds[count++] = {signal_fd, POLLIN, 0};
  int woke = ::poll(fds, count, SleepMs(now));
  if (woke < 0 && errno != EINTR) woke = 0;
  console_idle = console_slot >= 0 && woke > 0 && fds[console_slot].revents != 0 &&
                 console::EscapeTimeoutMs() < 0;
  DrainCarrierSignalDescriptor();
}

}  // namespace

int MinutesLeft() {
  return Session().clock.MinutesLeft(Toolkit.DropMinutes, Clock::now());
}

DoorKey DoorGetKey() {
  PrepareScreens();
  Session().clock.Activity(Clock::now());
  bool console_idle = false;
  for (;;) {
    auto now = Clock::now();
    Supervise(now);
    if (auto key = LineKey(now)) return *key;
    if (auto key = ConsoleKey()) return *key;
    Sleep(now, console_idle);
  }
}

#include "toolkit/os/child_keeper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

// All of it runs in a child of the door's just forked, while other threads of the door may
// hold locks: the system is called directly and only as async-signal-safe calls, not through
// the file layer's wrappers, which count calls and allocate.

namespace {

constexpr std::int64_t kNanosecondsPerMs = 1'000'000;
// How often the keeper looks whether what a program left behind is gone.
constexpr std::int64_t kLingerCheckMs = 100;
constexpr std::int64_t kKillRoundMs = 10;
// A process that cannot die (stuck in the kernel) does not hold the outcome back for good.
constexpr int kMostKillRounds = 500;

void SetSignal(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
}

void SleepMs(std::int64_t milliseconds) {
  timespec pause{static_cast<time_t>(milliseconds / 1000),
                 static_cast<long>(milliseconds % 1000 * kNanosecondsPerMs)};
  ::nanosleep(&pause, nullptr);
}

// A failure to start is reported through the pipe that execve closes.
[[noreturn]] void StartProgram(const KeeperStart& start, int exec_report) {
  ::setpgid(0, 0);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal_number : {SIGINT, SIGQUIT, SIGPIPE, SIGHUP, SIGTERM, SIGCHLD})
    SetSignal(signal_number, SIG_DFL);
  int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  ::dup2(null_fd, 0);
  ::dup2(start.output >= 0 ? start.output : null_fd, 1);
  ::dup2(start.output >= 0 ? start.output : null_fd, 2);
  ::execve(start.program, start.argv, start.envp);
  int error = errno;
  ssize_t ignored = ::write(exec_report, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

// The keeper's own children: the program, and what it left behind, handed to the keeper
// as its subreaper. Read without allocating: at most most of them.
int Children(pid_t* pids, int most) {
  int fd = ::open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[4096];
  ssize_t size = ::read(fd, text, sizeof text);
  ::close(fd);
  int count = 0;
  pid_t pid = 0;
  for (ssize_t at = 0; at < size && count < most; ++at) {
    if (text[at] >= '0' && text[at] <= '9') {
      pid = pid * 10 + (text[at] - '0');
    } else if (pid > 0) {
      pids[count++] = pid;
      pid = 0;
    }
  }
  if (pid > 0 && count < most) pids[count++] = pid;
  return count;
}

// Whether anything the program started still runs: in its group, or handed to the keeper.
bool AnythingLeft(pid_t program) {
  pid_t pids[1];
  return ::kill(-program, 0) == 0 || Children(pids, 1) > 0;
}

// Kills the program's group and every process handed to the keeper, with their groups,
// round after round, since a killed parent hands its own children on.
void KillEverything(pid_t program) {
  for (int round = 0; round < kMostKillRounds; ++round) {
    ::kill(-program, SIGKILL);
    pid_t pids[256];
    int count = Children(pids, 256);
    for (int i = 0; i < count; ++i) {
      ::kill(-pids[i], SIGKILL);
      ::kill(pids[i], SIGKILL);
    }
    int status = 0;
    while (::waitpid(-1, &status, WNOHANG) > 0) {
    }
    if (!AnythingLeft(program)) return;
    SleepMs(kKillRoundMs);
  }
}

// Closes every descriptor from 3 on but those kept (-1: none).
void CloseAllBut(std::array<int, 3> kept_fds) {
  std::sort(kept_fds.begin(), kept_fds.end());
  unsigned from = 3;
  for (int kept : kept_fds) {
    if (kept < static_cast<int>(from)) continue;
    if (static_cast<unsigned>(kept) > from) ::close_range(from, static_cast<unsigned>(kept) - 1, 0);
    from = static_cast<unsigned>(kept) + 1;
  }
  ::close_range(from, ~0U, 0);
}

std::int64_t MsUntil(std::int64_t deadline_ns) {
  return (deadline_ns - MonotonicNanoseconds() + kNanosecondsPerMs - 1) / kNanosecondsPerMs;
}

// Waits for the program until the deadline: its outcome, or the time-out once everything
// is killed.
ChildOutcome Wait(pid_t program, int exec_report, const KeeperStart& start) {
  const std::int64_t deadline_ns = start.deadline_ns;
  ChildOutcome outcome;
  // Readable once the program has ended, so the wait sleeps in poll().
  int ended_fd = static_cast<int>(::syscall(SYS_pidfd_open, program, 0));
  // Once the door has stopped waiting (its end of the report closed), the program's output
  // is read here and dropped, so that it can go on writing.
  bool door_gone = false;
  int reader = start.output_reader;
  for (;;) {
    int status = 0;
    pid_t waited = ::waitpid(program, &status, WNOHANG);
    if (waited == program) {
      int error = 0;
      if (::read(exec_report, &error, sizeof error) == static_cast<ssize_t>(sizeof error)) {
        outcome.end = ChildOutcome::End::kNotStarted;
        outcome.status = error;
      } else if (WIFSIGNALED(status)) {
        outcome.end = ChildOutcome::End::kSignalled;
        outcome.status = WTERMSIG(status);
      } else {
        outcome.end = ChildOutcome::End::kExited;
        outcome.status = WEXITSTATUS(status);
      }
      break;
    }
    if (waited < 0 && errno != EINTR) {
      // The program is not the keeper's child any more: how it ended is lost.
      outcome.end = ChildOutcome::End::kUnknown;
      outcome.status = errno;
      KillEverything(program);
      break;
    }
    std::int64_t left = MsUntil(deadline_ns);
    if (left <= 0) {
      KillEverything(program);
      outcome.end = ChildOutcome::End::kTimedOut;
      break;
    }
    // poll() passes over a descriptor of -1: once the output is at its end, only the end.
    pollfd fds[2] = {{start.report, 0, 0}, {ended_fd, POLLIN, 0}};
    if (door_gone) fds[0] = {reader, POLLIN, 0};
    int sleep = static_cast<int>(ended_fd >= 0 ? left : std::min<std::int64_t>(left, 50));
    if (::poll(fds, ended_fd >= 0 ? 2 : 1, sleep) <= 0) continue;
    if (!door_gone && (fds[0].revents & POLLERR)) {
      door_gone = true;
    } else if (door_gone && fds[0].revents != 0) {
      char dropped[4096];
      ssize_t got = ::read(reader, dropped, sizeof dropped);
      if (got == 0 || (got < 0 && errno != EINTR)) {
        ::close(reader);
        reader = -1;
      }
    }
  }
  if (ended_fd >= 0) ::close(ended_fd);
  return outcome;
}

}  // namespace

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void RunKeeper(const KeeperStart& start) {
  // A session of its own: whatever ends the door's group, or the door, leaves it.
  ::setsid();
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  SetSignal(SIGCHLD, SIG_DFL);
  SetSignal(SIGPIPE, SIG_IGN);  // the door may be gone when the outcome is written
  SetSignal(SIGHUP, SIG_IGN);
  SetSignal(SIGTERM, SIG_DFL);
  // The caller's line, the logs and the lists stay the door's: a keeper that outlives the
  // door holds none of them open.
  int null_fd = ::open("/dev/null", O_RDWR);
  for (int fd : {0, 1, 2})
    if (null_fd >= 0 && null_fd != fd) ::dup2(null_fd, fd);
  CloseAllBut({start.output, start.output_reader, start.report});
  ChildOutcome outcome;
  int exec_report[2];
  pid_t program = -1;
  if (::pipe2(exec_report, O_CLOEXEC) != 0) {
    outcome.status = errno;
  } else {
    program = ::fork();
    if (program == 0) StartProgram(start, exec_report[1]);
    outcome.status = errno;
    ::close(exec_report[1]);
  }
  if (start.output >= 0) ::close(start.output);
  if (program > 0) outcome = Wait(program, exec_report[0], start);
  ssize_t ignored = ::write(start.report, &outcome, sizeof outcome);
  (void)ignored;
  ::close(start.report);
  // What the program started and left running is killed at the limit all the same.
  if (program > 0 && outcome.end != ChildOutcome::End::kTimedOut) {
    while (AnythingLeft(program) && MsUntil(start.deadline_ns) > 0)
      SleepMs(std::min(kLingerCheckMs, MsUntil(start.deadline_ns)));
    KillEverything(program);
  }
  ::_exit(0);
}

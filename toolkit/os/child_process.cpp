#include "toolkit/os/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> Environment(
    const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    std::string_view text(*entry);
    bool replaced = false;
    for (const auto& [name, value] : extra)
      replaced = replaced ||
                 (text.starts_with(name) && text.size() > name.size() && text[name.size()] == '=');
    if (!replaced) env.emplace_back(text);
  }
  for (const auto& [name, value] : extra)
    env.push_back(name + "=" + value);
  return env;
}

// Between fork and execve only async-signal-safe calls; a failure is reported through the
// pipe that execve closes.
[[noreturn]] void StartInChild(const char* program, char* const* argv, char* const* envp,
                               int output, int report) {
  ::setpgid(0, 0);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal_number : {SIGINT, SIGQUIT, SIGPIPE, SIGHUP, SIGTERM, SIGCHLD})
    ::signal(signal_number, SIG_DFL);
  int null_fd = ::open("/dev/null", O_RDWR);
  ::dup2(null_fd, 0);
  ::dup2(output >= 0 ? output : null_fd, 1);
  ::dup2(output >= 0 ? output : null_fd, 2);
  // The caller's line, the logs and the lists stay the door's.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
    for (int fd = 3; fd < 1024; ++fd)
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::execve(program, argv, envp);
  int error = errno;
  ssize_t ignored = ::write(report, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

// Kills the whole group: a hook's own children go with it.
void KillGroup(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
}

// A program the door stops waiting for is still killed at its deadline, by a process of
// its own that outlives the door: in a session of its own, so whatever ends the door's
// group leaves it, and holding nothing of the door's.
void KillAtDeadline(pid_t pid, Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::nanoseconds>(deadline - Clock::now());
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  std::int64_t at = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec +
                    std::max<std::int64_t>(left.count(), 0);
  timespec wake{static_cast<time_t>(at / 1'000'000'000), static_cast<long>(at % 1'000'000'000)};
  pid_t keeper = ::fork();
  if (keeper != 0) return;
  ::setsid();
  ::close_range(0, ~0U, 0);
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
  }
  KillGroup(pid);
  ::_exit(0);
}

}  // namespace

ChildOutcome RunChild(const std::string& program,
                      const std::vector<std::pair<std::string, std::string>>& extra,
                      std::chrono::milliseconds timeout,
                      const std::function<void(std::string_view)>& output,
                      const ChildWatch& watch) {
  ChildOutcome outcome;
  std::vector<std::string> env = Environment(extra);
  std::vector<char*> envp;
  for (std::string& entry : env)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string name = program;
  char* argv[] = {name.data(), nullptr};

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    outcome.status = errno;
    return outcome;
  }
  int out[2] = {-1, -1};
  if (output && ::pipe2(out, O_CLOEXEC) != 0) {
    outcome.status = errno;
    ::close(report[0]);
    ::close(report[1]);
    return outcome;
  }
  pid_t pid = ::fork();
  if (pid == 0) StartInChild(program.c_str(), argv, envp.data(), out[1], report[1]);
  int fork_error = errno;
  ::close(report[1]);
  if (out[1] >= 0) ::close(out[1]);
  if (pid < 0) {
    ::close(report[0]);
    if (out[0] >= 0) ::close(out[0]);
    outcome.status = fork_error;
    return outcome;
  }

  auto deadline = Clock::now() + timeout;
  int reading = out[0];
  int status = 0;
  int wait_error = 0;
  for (pid_t waited; (waited = ::waitpid(pid, &status, WNOHANG)) != pid;) {
    // Not a child of the door any more (ECHILD: someone else reaped it): nothing to wait for.
    if (waited < 0 && errno != EINTR) {
      wait_error = errno;
      break;
    }
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      KillGroup(pid);
      ::waitpid(pid, &status, 0);
      outcome.end = ChildOutcome::End::kTimedOut;
      break;
    }
    if (watch.leave && watch.leave()) {
      KillAtDeadline(pid, deadline);
      outcome.end = ChildOutcome::End::kLeft;
      break;
    }
    // Output is read as it comes, so a chatty program never stalls on a full pipe.
    std::vector<pollfd> wait{{reading, POLLIN, 0}};
    wait.insert(wait.end(), watch.wake_on.begin(), watch.wake_on.end());
    int ready = ::poll(wait.data() + (reading >= 0 ? 0 : 1), wait.size() - (reading >= 0 ? 0 : 1),
                       static_cast<int>(std::min<long>(left.count(), 50)));
    if (ready > 0 && reading >= 0 && wait[0].revents != 0) {
      char buffer[4096];
      ssize_t got = ::read(reading, buffer, sizeof buffer);
      if (got > 0) {
        output(std::string_view(buffer, static_cast<std::size_t>(got)));
      } else if (got == 0 || errno != EINTR) {
        ::close(reading);
        reading = -1;
      }
    }
  }
  if (reading >= 0 && outcome.end != ChildOutcome::End::kLeft) {
    // What it wrote before it ended; a child of its own may hold the pipe open, so only
    // what is there now.
    ::fcntl(reading, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    for (ssize_t got; (got = ::read(reading, buffer, sizeof buffer)) > 0;)
      output(std::string_view(buffer, static_cast<std::size_t>(got)));
    ::close(reading);
  }

  if (outcome.end == ChildOutcome::End::kLeft) {
    if (reading >= 0) ::close(reading);
    ::close(report[0]);
    return outcome;
  }
  int error = 0;
  ssize_t got = ::read(report[0], &error, sizeof error);
  ::close(report[0]);
  if (outcome.end == ChildOutcome::End::kTimedOut) return outcome;
  if (got == static_cast<ssize_t>(sizeof error)) {
    outcome.end = ChildOutcome::End::kNotStarted;
    outcome.status = error;
  } else if (wait_error != 0) {
    outcome.end = ChildOutcome::End::kUnknown;
    outcome.status = wait_error;
  } else if (WIFSIGNALED(status)) {
    outcome.end = ChildOutcome::End::kSignalled;
    outcome.status = WTERMSIG(status);
  } else {
    outcome.end = ChildOutcome::End::kExited;
    outcome.status = WEXITSTATUS(status);
  }
  return outcome;
}

std::string ChildOutcomeText(const ChildOutcome& outcome) {
  switch (outcome.end) {
    case ChildOutcome::End::kExited:
      return "exit status " + std::to_string(outcome.status);
    case ChildOutcome::End::kSignalled:
      return "signal " + std::to_string(outcome.status);
    case ChildOutcome::End::kTimedOut:
      return "time-out";
    case ChildOutcome::End::kUnknown:
      return std::string("end unknown: ") + std::strerror(outcome.status);
    case ChildOutcome::End::kLeft:
      return "left running";
    case ChildOutcome::End::kNotStarted:
      break;
  }
  switch (outcome.status) {
    case ENOENT:
    case ENOTDIR:
      return "not found";
    case EACCES:
    case EPERM:
      return "not executable";
    default:
      return std::string("not started: ") + std::strerror(outcome.status);
  }
}

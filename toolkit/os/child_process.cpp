#include "toolkit/os/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
  for (int signal_number : {SIGINT, SIGQUIT, SIGPIPE, SIGHUP, SIGTERM})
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

}  // namespace

ChildOutcome RunChild(const std::string& program,
                      const std::vector<std::pair<std::string, std::string>>& extra,
                      std::chrono::milliseconds timeout,
                      const std::function<void(std::string_view)>& output) {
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
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      KillGroup(pid);
      ::waitpid(pid, &status, 0);
      outcome.end = ChildOutcome::End::kTimedOut;
      break;
    }
    // Output is read as it comes, so a chatty program never stalls on a full pipe.
    pollfd wait{reading, POLLIN, 0};
    int ready =
        ::poll(&wait, reading >= 0 ? 1 : 0, static_cast<int>(std::min<long>(left.count(), 50)));
    if (ready > 0) {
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
  if (reading >= 0) {
    // What it wrote before it ended; a child of its own may hold the pipe open, so only
    // what is there now.
    ::fcntl(reading, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    for (ssize_t got; (got = ::read(reading, buffer, sizeof buffer)) > 0;)
      output(std::string_view(buffer, static_cast<std::size_t>(got)));
    ::close(reading);
  }

  int error = 0;
  ssize_t got = ::read(report[0], &error, sizeof error);
  ::close(report[0]);
  if (outcome.end == ChildOutcome::End::kTimedOut) return outcome;
  if (got == static_cast<ssize_t>(sizeof error)) {
    outcome.end = ChildOutcome::End::kNotStarted;
    outcome.status = error;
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

#include "toolkit/os/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "toolkit/os/child_keeper.h"

extern char** environ;

namespace {

// leave() is asked at least this often, for what no descriptor shows (a modem's carrier).
constexpr int kLongestSleepMs = 1000;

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

// Reads what the program wrote: the size read, 0 at the pipe's end, -1 with errno.
ssize_t TakeOutput(int fd, const std::function<void(std::string_view)>& output) {
  char buffer[4096];
  ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got > 0) output(std::string_view(buffer, static_cast<std::size_t>(got)));
  return got;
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
  KeeperStart start{program.c_str(),
                    argv,
                    envp.data(),
                    out[1],
                    out[0],
                    report[1],
                    MonotonicNanoseconds() + std::chrono::nanoseconds(timeout).count()};
  // The keeper is a grandchild, so that the door reaps its child at once and the keeper
  // may stay past the door's end.
  pid_t pid = ::fork();
  if (pid == 0) {
    pid_t keeper = ::fork();
    if (keeper == 0) RunKeeper(start);
    if (keeper < 0) {
      ChildOutcome failed;
      failed.status = errno;
      ssize_t ignored = ::write(report[1], &failed, sizeof failed);
      (void)ignored;
    }
    ::_exit(0);
  }
  int fork_error = errno;
  ::close(report[1]);
  if (out[1] >= 0) ::close(out[1]);
  if (pid < 0) {
    ::close(report[0]);
    if (out[0] >= 0) ::close(out[0]);
    outcome.status = fork_error;
    return outcome;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }

  // Output is read as it comes, so a chatty program never stalls on a full pipe.
  int reading = out[0];
  bool reported = false;
  for (;;) {
    if (watch.leave && watch.leave()) {
      outcome.end = ChildOutcome::End::kLeft;
      break;
    }
    std::vector<pollfd> wait{{report[0], POLLIN, 0}};
    if (reading >= 0) wait.push_back({reading, POLLIN, 0});
    wait.insert(wait.end(), watch.wake_on.begin(), watch.wake_on.end());
    if (::poll(wait.data(), wait.size(), kLongestSleepMs) < 0) continue;
    if (reading >= 0 && wait[1].revents != 0) {
      ssize_t got = TakeOutput(reading, output);
      if (got == 0 || (got < 0 && errno != EINTR)) {
        ::close(reading);
        reading = -1;
      }
    }
    if (wait[0].revents != 0) {
      ssize_t got = ::read(report[0], &outcome, sizeof outcome);
      if (got < 0 && errno == EINTR) continue;
      reported = got == static_cast<ssize_t>(sizeof outcome);
      break;
    }
  }
  ::close(report[0]);
  if (outcome.end != ChildOutcome::End::kLeft && !reported) {
    // The keeper ended without a word (killed): how the program ended is not known.
    outcome.end = ChildOutcome::End::kUnknown;
    outcome.status = ECHILD;
  }
  if (reading >= 0 && outcome.end != ChildOutcome::End::kLeft) {
    // What it wrote before it ended; a child of its own may hold the pipe open, so only
    // what is there now.
    ::fcntl(reading, F_SETFL, O_NONBLOCK);
    while (TakeOutput(reading, output) > 0) {
    }
  }
  if (reading >= 0) ::close(reading);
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

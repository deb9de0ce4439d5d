#pragma once
// A program the door runs for the sysop and waits for: started directly with execve (no
// shell, so nothing in its environment can change what runs), bounded in time.

#include <poll.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ChildOutcome {
  // kUnknown: it ran, but how it ended cannot be learned (the wait failed). kLeft: the wait
  // was given up while it ran on.
  enum class End { kExited, kSignalled, kNotStarted, kTimedOut, kUnknown, kLeft };
  End end = End::kNotStarted;
  int status = 0;  // the exit status, the signal, or the errno of a start or wait that failed
};

/// What ends the wait for a program early: the descriptors wake it (their events), and
/// after every wake leave() says whether to stop waiting.
struct ChildWatch {
  std::vector<pollfd> wake_on;
  std::function<bool()> leave;
};

/// Runs program (an absolute path) with no arguments in its own process group: standard
/// input from /dev/null, standard output and error to output in pieces as they come (or to
/// /dev/null when output is empty), the door's environment with extra added (a name in extra
/// replaces the door's). Nothing else of the door's descriptors reaches it, and signals the
/// door ignores are the program's defaults again. After timeout the group is killed. When
/// watch says to leave, the program goes on alone, its group still killed at timeout, even
/// after the door has ended.
ChildOutcome RunChild(const std::string& program,
                      const std::vector<std::pair<std::string, std::string>>& extra,
                      std::chrono::milliseconds timeout,
                      const std::function<void(std::string_view)>& output,
                      const ChildWatch& watch = {});
/// "exit status 3", "signal 9", "time-out", "not found", "not executable", "end unknown:
/// No child processes", "left running" and the like.
std::string ChildOutcomeText(const ChildOutcome& outcome);

#pragma once
// A program the door runs for the sysop and waits for: started directly with execve (no
// shell, so nothing in its environment can change what runs), bounded in time.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ChildOutcome {
  enum class End { kExited, kSignalled, kNotStarted, kTimedOut };
  End end = End::kNotStarted;
  int status = 0;  // the exit status, the signal, or the errno of a start that failed
};

/// Runs program (an absolute path) with no arguments in its own process group: standard
/// input from /dev/null, standard output and error to output in pieces as they come (or to
/// /dev/null when output is empty), the door's environment with extra added (a name in extra
/// replaces the door's). Nothing else of the door's descriptors reaches it, and signals the
/// door ignores are the program's defaults again. After timeout the group is killed.
ChildOutcome RunChild(const std::string& program,
                      const std::vector<std::pair<std::string, std::string>>& extra,
                      std::chrono::milliseconds timeout,
                      const std::function<void(std::string_view)>& output);
/// "exit status 3", "signal 9", "time-out", "not found", "not executable" and the like.
std::string ChildOutcomeText(const ChildOutcome& outcome);

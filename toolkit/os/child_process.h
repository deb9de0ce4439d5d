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

#include "toolkit/os/child_outcome.h"

/// What ends the wait for a program early: the descriptors wake it (their events), and
/// after every wake, and every second, leave() says whether to stop waiting.
struct ChildWatch {
  std::vector<pollfd> wake_on;
  std::function<bool()> leave;
};

/// Runs program (an absolute path) with no arguments in its own process group: standard
/// input from /dev/null, standard output and error to output in pieces as they come (or to
/// /dev/null when output is empty), the door's environment with extra added (a name in extra
/// replaces the door's). Nothing else of the door's descriptors reaches it, and signals the
/// door ignores are the program's defaults again. A keeper process of its own (see
/// child_keeper.h) kills it at timeout with everything it started, also what left its group
/// or session, and what it left running when it ended before. When watch says to leave, the
/// program goes on alone up to its timeout, even after the door has ended.
ChildOutcome RunChild(const std::string& program,
                      const std::vector<std::pair<std::string, std::string>>& extra,
                      std::chrono::milliseconds timeout,
                      const std::function<void(std::string_view)>& output,
                      const ChildWatch& watch = {});
/// "exit status 3", "signal 9", "time-out", "not found", "not executable", "end unknown:
/// No child processes", "left running" and the like.
std::string ChildOutcomeText(const ChildOutcome& outcome);

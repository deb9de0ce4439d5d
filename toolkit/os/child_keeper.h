#pragma once
// The process between the door and a program it runs: the program's parent and the
// subreaper of everything the program starts (also what leaves its group or session), so
// that all of it is killed at the time limit, even once the door has ended.

#include <cstdint>

#include "toolkit/os/child_outcome.h"

struct KeeperStart {
  const char* program;
  char* const* argv;
  char* const* envp;
  int output;                // the program's standard output and error (-1: /dev/null)
  int output_reader;         // the door's end of it, emptied once the door stops reading (-1: none)
  int report;                // takes the ChildOutcome, once
  std::int64_t deadline_ns;  // on the monotonic clock
};

/// Runs in a child of the door's just forked, so only async-signal-safe calls: starts the
/// program, writes how it ended (or the time-out, once everything is killed) to report, and
/// stays until the deadline while anything the program started runs on.
[[noreturn]] void RunKeeper(const KeeperStart& start);

/// The monotonic clock in nanoseconds, as RunKeeper's deadline counts.
std::int64_t MonotonicNanoseconds();

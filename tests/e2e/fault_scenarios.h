#pragma once
// The runs that change the door's files, each set up so that every kind of file it touches
// is present, in one table: a redemption that posts into a Hudson base (thank-you, report
// and low-list warning), from a list marked in place and from one copied, the sysop's list
// update of both kinds with old backups in place, and a call that posts only the low-list
// warning. The crash and I/O-fault tests interrupt every scenario at every file-system call
// and check what it left on disk; a new scenario is one row of the table.

#include <cstddef>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/door_process.h"

enum class Outcome {
  kCrashed,    // killed: the message base is judged by the next writer
  kFailed,     // ended through the error path
  kCompleted,  // all the run's work must be done
};

struct FaultScenario {
  const char* name;  // part of the test names: letters and digits
  /// Writes the drop files, configuration, lists and message base.
  void (*set_up)(const ScratchDoor& door);
  /// Runs the call on the fault-injecting build with the extra environment (VARORA_FAULT...).
  RunResult (*run)(const ScratchDoor& door, const std::map<std::string, std::string>& env);
  /// What the run left must be a state the door and the sysop can go on from: empty when
  /// it is, else what is wrong.
  std::string (*check)(const ScratchDoor& door, Outcome outcome);
};

inline void PrintTo(const FaultScenario& scenario, std::ostream* out) {
  *out << scenario.name;
}

/// The table of scenarios.
const std::vector<FaultScenario>& FaultScenarios();

/// One file-system call of an uninterrupted run, from VARORA_FAULT_TRACE.
struct TracedCall {
  std::string name;  // open, write, rename ...
  std::string path;  // "-" for calls on a descriptor
};

/// The calls of an uninterrupted run of the scenario, in order; the run must complete with
/// no error in the activity log.
std::vector<TracedCall> TraceScenario(const FaultScenario& scenario);

/// Traces the scenario, then runs it once for each of its calls with VARORA_FAULT set to
/// "<call>:<fault>", a few runs at once, each in a door of its own that the scenario has
/// set up; check gets the run, the call interrupted and where it was, for messages. Only the
/// points (numbered from 1) that chosen accepts are run, when it is given. Returns the number
/// of calls.
std::size_t ForEachFaultPoint(
    const FaultScenario& scenario, const std::string& fault,
    const std::function<void(const ScratchDoor& door, const RunResult& result,
                             const TracedCall& call, const std::string& where)>& check,
    const std::function<bool(std::size_t point)>& chosen = nullptr);

#pragma once
// The two runs that change the door's files, set up so that every kind of file they touch
// is present: a redemption that posts into a Hudson base (thank-you, report and low-list
// warning) and the sysop's list update of both kinds with old backups in place. The
// crash and I/O-fault tests interrupt these runs at every file-system call and check what
// they left on disk.

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "tests/e2e/door_process.h"

enum class Scenario { kRedemption, kListUpdate };

const char* ScenarioName(Scenario scenario);
inline void PrintTo(Scenario scenario, std::ostream* out) {
  *out << ScenarioName(scenario);
}

/// Writes the drop files, configuration, lists and message base of the scenario.
void SetUpScenario(const ScratchDoor& door, Scenario scenario);

/// Runs the scenario's call with the extra environment (VARORA_FAULT...) on the
/// fault-injecting build.
RunResult RunScenario(const ScratchDoor& door, Scenario scenario,
                      const std::map<std::string, std::string>& env);

/// One file-system call of an uninterrupted run, from VARORA_FAULT_TRACE.
struct TracedCall {
  std::string name;  // open, write, rename ...
  std::string path;  // "-" for calls on a descriptor
};

/// The calls of an uninterrupted run of the scenario, in order; the run must end normally.
std::vector<TracedCall> TraceScenario(Scenario scenario);

enum class Outcome {
  kCrashed,    // killed: the message base is judged by the next writer
  kFailed,     // ended through the error path
  kCompleted,  // all the run's work must be done
};

/// What the run left must be a state the door and the sysop can go on from: empty when
/// it is, else what is wrong.
std::string CheckScenarioFiles(const ScratchDoor& door, Scenario scenario, Outcome outcome);

/// Calls check(point) for points 1..count on a few threads at once; each call makes its
/// own ScratchDoor.
void ForEachPoint(long count, const std::function<void(long)>& check);

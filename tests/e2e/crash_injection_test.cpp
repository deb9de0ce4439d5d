// The door killed (SIGKILL) just before each file-system call of every fault scenario:
// whatever moment a crash or a power cut picks, the files are left in a state the door and
// the sysop can go on from.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/e2e/fault_scenarios.h"

namespace {

class CrashInjectionTest : public ::testing::TestWithParam<FaultScenario> {};

TEST_P(CrashInjectionTest, EveryPointLeavesConsistentFiles) {
  const FaultScenario& scenario = GetParam();
  std::size_t points = ForEachFaultPoint(scenario, "kill",
                                         [&](const ScratchDoor& door, const RunResult& result,
                                             const TracedCall&, const std::string& where) {
                                           EXPECT_EQ(result.signal, SIGKILL) << where;
                                           EXPECT_EQ(scenario.check(door, Outcome::kCrashed), "")
                                               << where;
                                         });
  std::printf("%s: %zu points\n", scenario.name, points);
}

INSTANTIATE_TEST_SUITE_P(Runs, CrashInjectionTest, ::testing::ValuesIn(FaultScenarios()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

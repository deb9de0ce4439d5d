// The door killed (SIGKILL) just before each file-system call of a redemption that posts
// into the message base, and of the sysop's list update: whatever moment a crash or a
// power cut picks, the files are left in a state the door and the sysop can go on from.
#include <gtest/gtest.h>

#include "tests/e2e/fault_scenarios.h"

namespace {

class CrashInjectionTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(CrashInjectionTest, EveryPointLeavesConsistentFiles) {
  Scenario scenario = GetParam();
  std::vector<TracedCall> calls = TraceScenario(scenario);
  ASSERT_FALSE(calls.empty());
  ForEachPoint(static_cast<long>(calls.size()), [&](long point) {
    ScratchDoor door;
    SetUpScenario(door, scenario);
    RunResult result =
        RunScenario(door, scenario, {{"VARORA_FAULT", std::to_string(point) + ":kill"}});
    const TracedCall& call = calls[static_cast<std::size_t>(point - 1)];
    std::string where =
        "killed before call " + std::to_string(point) + " (" + call.name + " " + call.path + ")";
    EXPECT_EQ(result.signal, SIGKILL) << where;
    EXPECT_EQ(CheckScenarioFiles(door, scenario, Outcome::kCrashed), "") << where;
  });
  std::printf("%s: %zu points\n", ScenarioName(scenario), calls.size());
}

INSTANTIATE_TEST_SUITE_P(Runs, CrashInjectionTest,
                         ::testing::Values(Scenario::kRedemption, Scenario::kListUpdate),
                         [](const auto& info) {
                           return info.param == Scenario::kRedemption ? "Redemption" : "ListUpdate";
                         });

}  // namespace

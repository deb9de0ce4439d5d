// The power cut just before each file-system call of every fault scenario: what the files
// hold is what had been flushed, renames not flushed with their directory may be undone and
// the last write may be torn at a sector boundary, and the files must still be in a state
// the door and the sysop can go on from. Each point takes one of the three cuts in turn;
// VARORA_POWER_LOSS_ALL=1 runs every cut at every point.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "tests/e2e/fault_scenarios.h"

namespace {

struct PowerCut {
  const FaultScenario* scenario;
  const char* cut;  // as VARORA_FAULT names it
  int turn;         // of the points, those whose number modulo 3 is turn; -1 all
};

void PrintTo(const PowerCut& cut, std::ostream* out) {
  *out << cut.scenario->name << " " << cut.cut;
}

class PowerLossTest : public ::testing::TestWithParam<PowerCut> {};

TEST_P(PowerLossTest, EveryPointLeavesConsistentFiles) {
  const PowerCut& cut = GetParam();
  bool every_point = std::getenv("VARORA_POWER_LOSS_ALL") != nullptr;
  std::size_t tried = 0;
  std::size_t points = ForEachFaultPoint(
      *cut.scenario, cut.cut,
      [&](const ScratchDoor& door, const RunResult& result, const TracedCall&,
          const std::string& where) {
        ++tried;
        EXPECT_EQ(result.signal, SIGKILL) << where << ", exit code " << result.exit_code;
        EXPECT_EQ(cut.scenario->check(door, Outcome::kCrashed), "") << where;
      },
      [&](std::size_t point) { return every_point || static_cast<int>(point % 3) == cut.turn; });
  std::printf("%s, %s: %zu of %zu points\n", cut.scenario->name, cut.cut, tried, points);
}

std::vector<PowerCut> Cuts() {
  std::vector<PowerCut> cuts;
  const char* const names[] = {"power", "power-renamed", "power-torn"};
  for (const FaultScenario& scenario : FaultScenarios())
    for (int turn = 0; turn < 3; ++turn)
      cuts.push_back({&scenario, names[turn], turn});
  return cuts;
}

INSTANTIATE_TEST_SUITE_P(Runs, PowerLossTest, ::testing::ValuesIn(Cuts()), [](const auto& info) {
  std::string name = std::string(info.param.scenario->name) + "_" + info.param.cut;
  std::erase(name, '-');
  return name;
});

}  // namespace

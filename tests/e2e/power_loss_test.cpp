// The power cut just before each file-system call of every fault scenario: what the files
// hold is what had been flushed, renames not flushed with their directory may be undone, the
// last write may be torn at a sector boundary, and writes not flushed may land for some
// files and not for others; the files must still be in a state the door and the sysop can
// go on from. Each point takes one of the five cuts in turn;
// VARORA_POWER_LOSS_ALL=1 runs every cut at every point.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "tests/e2e/fault_scenarios.h"

namespace {

struct PowerCut {
  const FaultScenario* scenario;
  const char* cut;  // as VARORA_FAULT names it
  int turn;         // of the points, those whose number modulo the cuts is turn
};

void PrintTo(const PowerCut& cut, std::ostream* out) {
  *out << cut.scenario->name << " " << cut.cut;
}

constexpr const char* kCuts[] = {"power", "power-renamed", "power-torn", "power-some",
                                 "power-others"};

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
      [&](std::size_t point) {
        return every_point || static_cast<int>(point % std::size(kCuts)) == cut.turn;
      });
  std::printf("%s, %s: %zu of %zu points\n", cut.scenario->name, cut.cut, tried, points);
}

std::vector<PowerCut> Cuts() {
  std::vector<PowerCut> cuts;
  for (const FaultScenario& scenario : FaultScenarios())
    for (std::size_t turn = 0; turn < std::size(kCuts); ++turn)
      cuts.push_back({&scenario, kCuts[turn], static_cast<int>(turn)});
  return cuts;
}

INSTANTIATE_TEST_SUITE_P(Runs, PowerLossTest, ::testing::ValuesIn(Cuts()), [](const auto& info) {
  std::string name = std::string(info.param.scenario->name) + "_" + info.param.cut;
  std::erase(name, '-');
  return name;
});

}  // namespace

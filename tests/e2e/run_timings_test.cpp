// The door's timings that a caller lives through: the farewell's pause, the inactivity
// time-out, and the release program's own values, which no variable shortens.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"
#include "toolkit/run/run_timings.h"
#include "toolkit/run/version.h"

namespace {

using Clock = std::chrono::steady_clock;
using frame::DoorLines;
using frame::Matches;
using std::chrono::milliseconds;

struct TimedCall {
  RunResult result;
  milliseconds after_farewell{-1};  // from the farewell on the screen to the door's exit
};

// A caller who leaves at the menu; the farewell's arrival is timed.
TimedCall QuitAndTimeTheFarewell(const ScratchDoor& door, const RunOptions& options) {
  Clock::time_point farewell{};
  std::vector<ScriptStep> script = frame::QuitAtMenu();
  script.push_back({"for using " + kDoorTitle, "", 0, [&farewell] { farewell = Clock::now(); }});
  TimedCall call;
  call.result = door.Run({"7"}, script, options);
  if (farewell != Clock::time_point{})
    call.after_farewell = std::chrono::duration_cast<milliseconds>(Clock::now() - farewell);
  return call;
}

// The farewell stays on the screen for its two pauses, then the screen is cleared.
void ExpectFarewell(const TimedCall& call, milliseconds pauses) {
  EXPECT_EQ(call.result.exit_code, 0);
  EXPECT_GE(call.after_farewell, pauses);
  std::size_t farewell = call.result.screen.find("Thanks Pat, for using " + kDoorTitle);
  ASSERT_NE(farewell, std::string::npos);
  std::string after = call.result.screen.substr(farewell);
  EXPECT_TRUE(after.find('\f') != std::string::npos || after.find("\x1b[2J") != std::string::npos);
}

TEST(RunTimingsTest, FarewellPausesBeforeTheScreenIsCleared) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  RunOptions options;
  options.env["VARORA_TIMINGS"] = "pauses=0,farewell=300,farewell-clear=400";
  ExpectFarewell(QuitAndTimeTheFarewell(door, options), milliseconds(700));
  std::vector<std::string> log = DoorLines(door, "VARO_07.LOG");
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(Matches(log.back(), " <\\*> PAT CALLER exited VaroRA Door at TIME")) << log.back();
}

// The release program, with VARORA_TIMINGS set as for every other test, keeps the values it
// was built with.
TEST(RunTimingsTest, ReleaseProgramHasTheRealPauses) {
  ScratchDoor door;
  door.UseReleaseProgram();
  door.SetUpCall(SampleRecord());
  RunOptions options;
  options.env["VARORA_TIMINGS"] = "pauses=0,farewell=0,farewell-clear=0";
  ExpectFarewell(QuitAndTimeTheFarewell(door, options),
                 kProgramTimings.farewell + kProgramTimings.farewell_clear);
}

// A caller who types nothing at the menu is logged off at the limit, as the sysop sees it.
TEST(RunTimingsTest, InactivityTimeOutEndsTheCallAtTheLimit) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  RunOptions options;
  options.env["VARORA_TIMINGS"] = "pauses=0,inactivity-limit=1500";
  Clock::time_point menu{};
  RunResult result = door.Run(
      {"7"}, {{"Hit <Enter> Key", "\r"}, {"Select [", "", 0, [&] { menu = Clock::now(); }}},
      options);
  auto waited = std::chrono::duration_cast<milliseconds>(Clock::now() - menu);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_GE(waited, milliseconds(1500));
  EXPECT_EQ(StripAnsi(result.screen).find("Thanks "), std::string::npos);
  std::vector<std::string> log = DoorLines(door, "VARO_07.LOG");
  ASSERT_GE(log.size(), 3u);
  EXPECT_TRUE(log[log.size() - 3].ends_with(" viewing Main Menu.")) << log[log.size() - 3];
  EXPECT_EQ(log[log.size() - 2], " <-> Inactivity TimeOut.  User went to sleep.");
  EXPECT_EQ(log[log.size() - 1], " <*> Closing VaroRA Door and exiting...");
  std::vector<std::string> errors = DoorLines(door, "VARRA07.ERR");
  ASSERT_GE(errors.size(), 5u);
  EXPECT_TRUE(Matches(errors[3], " <!> DATE  TIME   User Inactivity TimeOut")) << errors[3];
}

}  // namespace

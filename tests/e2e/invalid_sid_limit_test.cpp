// The limit on invalid SIDs through the whole program: the waits that grow with the caller's
// invalid SIDs of the day, the end of the call at the fifth with its log line and report,
// the count kept across calls of the day and begun afresh on a new day.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"
#include "tests/support/occurrences.h"
#include "tests/toolkit/board/hudson_reader.h"
#include "toolkit/text/text.h"

namespace {

using frame::Matches;

constexpr char kEnds[] = "This call ends now, and the SysOp";
constexpr char kInvalid[] = "be invalid. If you made a mistake";
constexpr char kPrompt[] = "Enter your $10 SID number or [Q]uit: ";

class InvalidSidLimitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    door_.SetUpCall(SampleRecord());
    base_ = door_.door_dir() + "msgbase/";
    std::filesystem::create_directory(base_);
    CreateEmptyHudsonBase(base_);
    door_.WriteDoorFile("VARORA.CFG", ExampleConfig(base_, "5"));
    std::string list;
    for (int i = 0; i < 40; ++i)
      list += std::to_string(1000001 + i) + "\r\n";
    door_.WriteDoorFile("ACTIVE10.DAT", list);
  }

  // A call that types each SID at the $10 prompt and presses a key at its notice; it quits
  // at the menu unless the last notice ends the call. The first wait is 1 ms, shown in the
  // debug log.
  RunResult Call(const std::vector<std::string>& sids, bool ends,
                 std::map<std::string, std::string> env = {}) const {
    std::vector<ScriptStep> script = {{"Hit <Enter> Key", "\r"}};
    for (const std::string& sid : sids) {
      script.push_back({"Select [", "1"});
      script.push_back({kPrompt, sid + "\r"});
      script.push_back({"Hit any Key", " "});
    }
    if (!ends) script.push_back({"Select [", "q"});
    RunOptions options;
    options.env = std::move(env);
    options.env.try_emplace("VARORA_TIMINGS", "pauses=0,invalid-sid-wait=1");
    return door_.Run({"1", "/Z"}, script, options);
  }

  // The redemption's lines of the activity log: the limit's, the invalid SIDs' and the end.
  std::vector<std::string> LimitLog() const {
    std::vector<std::string> lines;
    for (const std::string& line : frame::DoorLines(door_, "VARO_01.LOG"))
      if (line.starts_with(" <X> ") || line.find(" exited VaroRA Door") != std::string::npos ||
          line.starts_with(" <$> "))
        lines.push_back(line);
    return lines;
  }

  // The waits of the debug log, in order.
  std::vector<std::string> Waits() const {
    std::vector<std::string> waits;
    for (const std::string& line : frame::DoorLines(door_, "DEBUG01.LOG"))
      if (std::size_t at = line.find("Invalid SID "); at != std::string::npos)
        waits.push_back(line.substr(at));
    return waits;
  }

  std::vector<HudsonMessageRecord> Reports() const {
    HudsonBaseContents base = ReadHudsonBase(base_);
    EXPECT_EQ(base.problem, "");
    std::vector<HudsonMessageRecord> reports;
    for (const HudsonMessageRecord& message : base.messages)
      if (message.header.subject == "Invalid SIDs") reports.push_back(message);
    return reports;
  }

  ScratchDoor door_;
  std::string base_;
};

TEST_F(InvalidSidLimitTest, FifthInvalidSidEndsTheCallAndIsReported) {
  RunResult result = Call({"9000001", "9000002", "9000003", "9000004", "9000005"}, /*ends=*/true);
  EXPECT_EQ(result.exit_code, 0);
  std::string screen = StripAnsi(result.screen);
  EXPECT_EQ(Occurrences(screen, kPrompt), 5u);
  EXPECT_EQ(Occurrences(screen, kInvalid), 4u);
  EXPECT_EQ(Occurrences(screen, kEnds), 1u);
  EXPECT_GT(screen.rfind(kEnds), screen.rfind(kInvalid));
  EXPECT_EQ(Occurrences(screen, "Select ["), 5u);  // no menu after the end

  std::vector<std::string> log = LimitLog();
  ASSERT_EQ(log.size(), 7u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(log[i], " <X> PAT CALLER entered INVALID (900000" + std::to_string(i + 1) + ") SID");
  EXPECT_EQ(log[5], " <X> PAT CALLER has entered 5 invalid SIDs today: the call ends");
  EXPECT_TRUE(Matches(log[6], " <\\*> PAT CALLER exited VaroRA Door at TIME")) << log[6];

  EXPECT_EQ(Waits(),
            (std::vector<std::string>{
                "Invalid SID 1 of the day: waiting 1 ms", "Invalid SID 2 of the day: waiting 2 ms",
                "Invalid SID 3 of the day: waiting 4 ms", "Invalid SID 4 of the day: waiting 8 ms",
                "Invalid SID 5 of the day: waiting 16 ms"}));

  std::vector<HudsonMessageRecord> reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].header.who_to, "Sam Sysop");
  EXPECT_EQ(reports[0].header.who_from, "VaroRA");
  EXPECT_EQ(reports[0].header.msg_attr, 8);
  EXPECT_NE(reports[0].text.find("\rPat Caller entered 5 invalid SIDs on " + DateStr() +
                                 ",\rthe last one 9000005, and the call was ended.\r"),
            std::string::npos)
      << reports[0].text;
  EXPECT_EQ(door_.ReadDoorFile("SIDTRIES.DAT"), DateStr() + "\r\n5 PAT CALLER\r\n");
  // The list is as it was: no entry of it was touched.
  EXPECT_EQ(Occurrences(door_.ReadDoorFile("ACTIVE10.DAT"), "*USED*"), 0u);
}

// A caller who hangs up and calls again the same day goes on from the count of the day: the
// waits go on growing, the day's fifth ends the call, and each later one ends its call at
// once, reported only the first time.
TEST_F(InvalidSidLimitTest, CountedAcrossTheCallsOfTheDay) {
  EXPECT_EQ(Call({"9000001", "9000002", "9000003"}, false).exit_code, 0);
  RunResult second = Call({"9000004", "9000005"}, true);
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(Occurrences(StripAnsi(second.screen), kEnds), 1u);
  RunResult third = Call({"9000006"}, true);
  EXPECT_EQ(third.exit_code, 0);
  EXPECT_EQ(Occurrences(StripAnsi(third.screen), kInvalid), 0u);
  EXPECT_EQ(Occurrences(StripAnsi(third.screen), kEnds), 1u);

  std::vector<std::string> waits = Waits();
  ASSERT_EQ(waits.size(), 6u);
  EXPECT_EQ(waits[3], "Invalid SID 4 of the day: waiting 8 ms");
  EXPECT_EQ(waits[5], "Invalid SID 6 of the day: waiting 32 ms");
  std::string log = door_.ReadDoorFile("VARO_01.LOG");
  EXPECT_NE(log.find(" <X> PAT CALLER has entered 5 invalid SIDs today: the call ends\r\n"),
            std::string::npos);
  EXPECT_NE(log.find(" <X> PAT CALLER has entered 6 invalid SIDs today: the call ends\r\n"),
            std::string::npos);
  EXPECT_EQ(Reports().size(), 1u);
  EXPECT_EQ(door_.ReadDoorFile("SIDTRIES.DAT"), DateStr() + "\r\n6 PAT CALLER\r\n");
}

// The door's day is its local date: a call a day later (the same moment, in a time zone 26
// hours ahead) begins afresh, and so does a file the door cannot read as the day's.
TEST_F(InvalidSidLimitTest, ANewDayBeginsAfresh) {
  EXPECT_EQ(Call({"9000001", "9000002", "9000003", "9000004"}, false, {{"TZ", "UTC+12"}}).exit_code,
            0);
  RunResult next_day = Call({"9000005"}, false, {{"TZ", "UTC-14"}});
  EXPECT_EQ(next_day.exit_code, 0);
  EXPECT_EQ(Occurrences(StripAnsi(next_day.screen), kInvalid), 1u);
  EXPECT_EQ(Occurrences(StripAnsi(next_day.screen), kEnds), 0u);
  EXPECT_EQ(Waits().back(), "Invalid SID 1 of the day: waiting 1 ms");
  EXPECT_EQ(Reports().size(), 0u);

  door_.WriteDoorFile("SIDTRIES.DAT", std::string("\x01\xff garbage\r\n4 PAT CALLER\r\n"));
  EXPECT_EQ(Call({"9000006"}, false).exit_code, 0);
  EXPECT_EQ(door_.ReadDoorFile("SIDTRIES.DAT"), DateStr() + "\r\n1 PAT CALLER\r\n");
}

// A caller who mistypes once sees the usual notice and redeems at the next try.
TEST_F(InvalidSidLimitTest, OneMistakeThenTheValidSid) {
  RunResult result = Call({"1000120", "1000012"}, false);
  EXPECT_EQ(result.exit_code, 0);
  std::string screen = StripAnsi(result.screen);
  EXPECT_EQ(Occurrences(screen, kInvalid), 1u);
  EXPECT_EQ(Occurrences(screen, kEnds), 0u);
  EXPECT_NE(screen.find("Your SID number has been validated"), std::string::npos);
  std::vector<std::string> log = LimitLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], " <X> PAT CALLER entered INVALID (1000120) SID");
  EXPECT_EQ(log[1], " <$> PAT CALLER used SID #1000012");
  EXPECT_EQ(Waits(), std::vector<std::string>{"Invalid SID 1 of the day: waiting 1 ms"});
  EXPECT_EQ(door_.ReadDoorFile("SIDTRIES.DAT"), DateStr() + "\r\n1 PAT CALLER\r\n");
}

// The wait ends with the call: a caller who hangs up while the door waits is gone at once,
// and the invalid SID counts all the same.
TEST_F(InvalidSidLimitTest, HangingUpInTheWaitEndsItAndTheSidCounts) {
  RunOptions options;
  options.input_end = InputEnd::kHangUp;
  options.timeout = std::chrono::seconds(30);
  options.env["VARORA_TIMINGS"] = "pauses=0,invalid-sid-wait=600000,invalid-sid-wait-limit=600000";
  RunResult result = door_.Run(
      {"1"}, {{"Hit <Enter> Key", "\r"}, {"Select [", "1"}, {kPrompt, "9000001\r"}}, options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(Occurrences(StripAnsi(result.screen), kInvalid), 0u);
  std::string log = door_.ReadDoorFile("VARO_01.LOG");
  EXPECT_NE(log.find(" <X> PAT CALLER entered INVALID (9000001) SID\r\n"), std::string::npos);
  EXPECT_NE(log.find(" <-> Carrier Lost."), std::string::npos);
  EXPECT_EQ(door_.ReadDoorFile("SIDTRIES.DAT"), DateStr() + "\r\n1 PAT CALLER\r\n");
}

// Nodes take turns on the count. One that holds its lock for the whole wait has hung: the
// count goes on without it, and the log says so.
TEST_F(InvalidSidLimitTest, ALockHeldTooLongIsLoggedAndTheCountGoesOn) {
  int lock = ::open((door_.door_dir() + "SIDTRIES.LCK").c_str(), O_CREAT | O_RDWR, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  RunResult result = Call({"9000001"}, false,
                          {{"VARORA_TIMINGS", "pauses=0,invalid-sid-wait=1,list-lock-wait=200"}});
  ::close(lock);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(Occurrences(StripAnsi(result.screen), kInvalid), 1u);
  std::vector<std::string> log = frame::DoorLines(door_, "VARO_01.LOG");
  auto held = std::find(log.begin(), log.end(),
                        " <E> SIDTRIES.LCK is held by another node: counted without it");
  ASSERT_NE(held, log.end());
  EXPECT_EQ(*(held - 1), " <X> PAT CALLER entered INVALID (9000001) SID");
  EXPECT_EQ(door_.ReadDoorFile("SIDTRIES.DAT"), DateStr() + "\r\n1 PAT CALLER\r\n");
}

}  // namespace

/*
 * Writes debug lines through DebugLog and reads the log file back from a scratch directory. The
 * file's name is built from the program's home directory and node text, which the tests change
 * through Change, and the switch debug_log_on decides whether anything is written.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/fresh_run.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/start_up_values.h"
#include "toolkit/door_toolkit.h"

namespace {

class DebugLogTest : public FreshRunTest {
 protected:
  void SetUp() override {
    FreshRunTest::SetUp();
    // Points the log at the scratch directory; together with node text "07" this gives DEBUG07.LOG
    // there.
    Change(Program, [&](ProgramIdentity& value) { value.home_dir = door_.path(); });
    Change(Program, [&](ProgramIdentity& value) { value.node_text = "07"; });
  }
  ScratchDir door_;
};

TEST_F(DebugLogTest, TimeStampedLinesWhenOn) {
  Change(Switches, [&](ToolkitSwitches& value) { value.debug_log_on = false; });
  DebugLog("not written");
  // While the switch is off not even an empty file may appear.
  EXPECT_FALSE(std::filesystem::exists(door_.path() + "DEBUG07.LOG"));

  Change(Switches, [&](ToolkitSwitches& value) { value.debug_log_on = true; });
  DebugLog("Trapexit Begin");
  DebugLog("Serial line: cannot open /dev/x\r\ny");
  // regex_match has to cover the whole file, so exactly two lines were written. The CR and LF
  // inside the second message each become "?", which keeps one message on one line.
  EXPECT_TRUE(std::regex_match(door_.Read("DEBUG07.LOG"),
                               std::regex("\\d\\d:\\d\\d:\\d\\d Trapexit Begin\r\n"
                                          "\\d\\d:\\d\\d:\\d\\d Serial line: cannot open "
                                          "/dev/x\\?\\?y\r\n")));
}

TEST_F(DebugLogTest, FollowsTheNodeAndAnExistingFileInAnotherCase) {
  Change(Switches, [&](ToolkitSwitches& value) { value.debug_log_on = true; });
  Change(Program, [&](ProgramIdentity& value) { value.node_text = "001"; });
  DebugLog("start-up");
  door_.Write("debug12.log", "old\r\n");
  // The node changes between two calls in the same run, so the name has to be worked out again for
  // each line and not kept from the first.
  Change(Program, [&](ProgramIdentity& value) { value.node_text = "12"; });
  DebugLog("node known");
  EXPECT_NE(door_.Read("DEBUG001.LOG").find("start-up"), std::string::npos);
  std::string node12 = door_.Read("debug12.log");
  // The old text still comes first, so the existing file was added to and not replaced.
  EXPECT_EQ(node12.substr(0, 5), "old\r\n");
  EXPECT_NE(node12.find("node known\r\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(door_.path() + "DEBUG12.LOG"));
}

TEST_F(DebugLogTest, UnwritableDirectoryDoesNotDisturbTheCall) {
  Change(Switches, [&](ToolkitSwitches& value) { value.debug_log_on = true; });
  Change(Program, [&](ProgramIdentity& value) { value.home_dir = door_.path() + "missing/"; });
  // There is nothing to compare: the test holds if the call returns without throwing.
  DebugLog("nowhere to go");
}

}  // namespace

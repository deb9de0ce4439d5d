/*
 * Checks the wording that goes with exit codes. Some codes have a fixed text, others read as their
 * bare number, and the messages for missing drop files are built from the current directory and
 * the toolkit's door_sys_switch.
 */
#include <gtest/gtest.h>

#include "frame/exit_reasons.h"
#include "tests/fresh_run.h"
#include "tests/support/start_up_values.h"
#include "toolkit/door_toolkit.h"

namespace {

class ExitTextsTest : public FreshRunTest {};

// The ends with a text of their own, first to last, and the codes without one.
TEST_F(ExitTextsTest, ExitReasons) {
  struct Case {
    std::int16_t code;
    const char* text;
  };
  const Case cases[] = {
      {0, "Normal Termination"},
      {1, "Carrier Lost"},
      {9, "9"},
      {10, "10"},
      {11, "Call ended by the board"},
      {13, "13"},
      // Raised before the exit hook is in place: never reported through it.
      {14, "14"},
      {15, "Node number missing or in wrong format on command line"},
      {16, "16"},
      {255, "255"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExitReasonText(static_cast<ExitCode>(c.code)), c.text) << c.code;
}

TEST_F(ExitTextsTest, MissingDropFilesNameTheCurrentDirectory) {
  std::string dir = CurrentDirectory();
  // With an empty directory the comparisons below could pass without showing that the message
  // names one.
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(ExitReasonText(ExitCode::kDropFileMissing),
            "DORINFO1.DEF not found.  Current DIR is " + dir);
  EXPECT_EQ(ExitReasonText(ExitCode::kExitInfoMissing),
            "EXITINFO.BBS not found.  Current DIR is " + dir);
  // The switch changes the first message from DORINFO1.DEF to DOOR.SYS; the one for EXITINFO.BBS
  // must stay the same.
  Change(Switches, [&](ToolkitSwitches& value) { value.door_sys_switch = true; });
  EXPECT_EQ(ExitReasonText(ExitCode::kDropFileMissing),
            "DOOR.SYS not found.  Current DIR is " + dir);
  EXPECT_EQ(ExitReasonText(ExitCode::kExitInfoMissing),
            "EXITINFO.BBS not found.  Current DIR is " + dir);
}

TEST_F(ExitTextsTest, HexWordIsFourUpperCaseDigits) {
  // 42 is 2 * 16 + 10, so 2A, filled up with zeros to four digits.
  EXPECT_EQ(HexWord(42), "002A");
  EXPECT_EQ(HexWord(0), "0000");
  EXPECT_EQ(HexWord(0xBEEF), "BEEF");
}

}  // namespace

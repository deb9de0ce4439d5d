#include <gtest/gtest.h>

#include "frame/exit_reasons.h"
#include "frame/termination.h"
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
      {11, "11"},
      {13, "13"},
      {15, "Node number missing or in wrong format on command line"},
      {16, "16"},
      {255, "SysOp Hit Ctrl-Break!"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExitReasonText(static_cast<ExitCode>(c.code)), c.text) << c.code;
}

TEST_F(ExitTextsTest, MissingDropFilesNameTheCurrentDirectory) {
  std::string dir = CurrentDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(ExitReasonText(ExitCode::kDropFileMissing),
            "DORINFO1.DEF not found.  Current DIR is " + dir);
  EXPECT_EQ(ExitReasonText(ExitCode::kExitInfoMissing),
            "EXITINFO.BBS not found.  Current DIR is " + dir);
  Change(Switches, [&](ToolkitSwitches& value) { value.door_sys_switch = true; });
  EXPECT_EQ(ExitReasonText(ExitCode::kDropFileMissing),
            "DOOR.SYS not found.  Current DIR is " + dir);
  EXPECT_EQ(ExitReasonText(ExitCode::kExitInfoMissing),
            "EXITINFO.BBS not found.  Current DIR is " + dir);
}

// Each class of runtime error at its bounds, with and without a message of its own, and the
// errors the file layer reports.
TEST_F(ExitTextsTest, RuntimeErrors) {
  struct Case {
    std::int16_t code;
    const char* text;
  };
  const Case cases[] = {
      {0, "UNKNOWN ERROR : 0"},
      {1, "DOS ERROR : 1"},
      {2, "DOS ERROR : File Not Found"},
      {5, "DOS ERROR : File access denied"},
      {99, "DOS ERROR : 99"},
      {100, "I/O ERROR : Disk read error, read past EoF on Typed File!"},
      {101, "I/O ERROR : Disk write error!"},
      {149, "I/O ERROR : 149"},
      {150, "CRITICAL ERROR : Disk is write-protected"},
      {199, "CRITICAL ERROR : 199"},
      {200, "FATAL ERROR : Division by zero!"},
      {249, "FATAL ERROR : 249"},
      {250, "UNKNOWN ERROR : 250"},
      {-1, "UNKNOWN ERROR : -1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorCodeText(c.code), c.text) << c.code;
}

TEST_F(ExitTextsTest, HexWordIsFourUpperCaseDigits) {
  EXPECT_EQ(HexWord(42), "002A");
  EXPECT_EQ(HexWord(0), "0000");
  EXPECT_EQ(HexWord(0xBEEF), "BEEF");
}

}  // namespace

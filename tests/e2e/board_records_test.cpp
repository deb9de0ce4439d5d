// The real door on the EXITINFO.BBS of older boards, and its help files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"
#include "tests/toolkit/board/board_bytes.h"

namespace {

// A board's file: random bytes, with the caller's credit 100, security 20, no flags, and
// for RemoteAccess 1.1x group 1 and a subscription to 06-01-30.
std::string BoardFile(std::size_t size) {
  std::mt19937 random(static_cast<unsigned>(size));
  std::string bytes(size, '\0');
  for (char& byte : bytes)
    byte = static_cast<char>(random() & 0xff);
  PutText(bytes, 241, "PAT CALLER");
  bytes.replace(361, 4, std::string(4, '\0'));
  PutWord(bytes, 365, 100);
  PutWord(bytes, 373, 20);
  PutWord(bytes, 389, 24);
  if (size == 1493) {
    bytes[393] = 1;
    PutText(bytes, 1089, "06-01-30");
  }
  return bytes;
}

struct Board {
  std::size_t size;
  std::string variable;  // QUICK or SBBS for a file of 644 bytes
};

class OtherBoardTest : public ::testing::TestWithParam<Board> {};

// A $10 SID redeemed with the example settings (security 50, 30 days, credits 100, flags
// A1 and A2): exactly the board's fields change in the board's own file, which keeps its
// size; the help file shown afterwards reads the upgraded record.
TEST_P(OtherBoardTest, RedemptionLandsInTheBoardsLayout) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  std::string before = BoardFile(GetParam().size);
  door.WriteNodeFile("EXITINFO.BBS", before);
  door.WriteDoorFile("ACTIVE10.DAT", "1234567\r\n7654321\r\n");
  door.WriteDoorFile("VAROHELP.ASC", "Security \x06O, flags \x06H\x01");
  RunOptions options;
  if (!GetParam().variable.empty()) options.env[GetParam().variable] = door.node_dir();
  RunResult result = door.Run({"7"},
                              {{"Hit <Enter> Key", "\r"},
                               {"Select [", "1"},
                               {"SID number or [Q]uit: ", "1234567\r"},
                               {"Hit any Key", " "},
                               {"Select [", "h"},
                               {"Security ", "\r"},
                               {"Select [", "q"}},
                              options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(StripAnsi(result.screen).find("Security 50, flags XX------"), std::string::npos)
      << StripAnsi(result.screen);

  std::string expected = before;
  PutWord(expected, 365, 200);
  PutWord(expected, 373, 50);
  expected[361] = '\x03';
  if (GetParam().size == 1493) PutText(expected, 1089, "07-01-30");
  EXPECT_EQ(Changes(before, door.ReadNodeFile("EXITINFO.BBS")), Changes(before, expected));
}

INSTANTIATE_TEST_SUITE_P(Boards, OtherBoardTest,
                         ::testing::Values(Board{1493, ""}, Board{644, "QUICK"}, Board{644, "SBBS"},
                                           Board{702, ""}, Board{903, ""}),
                         [](const auto& info) {
                           return std::to_string(info.param.size) + info.param.variable;
                         });

TEST(HelpFileTest, CallersFormOrTheMissingFile) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  door.WriteDoorFile("varohelp.ans", "\x1b[1;33mANSI help for \x06W\r\n\x01");
  door.WriteDoorFile("VAROHELP.ASC", "plain help\x01");
  RunResult result = door.Run({"7"}, {{"Hit <Enter> Key", "\r"},
                                      {"Select [", "h"},
                                      {"ANSI help for PAT", "\r"},
                                      {"Select [", "n"},
                                      {"missing file", ""},
                                      {"Select [", "q"}});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.screen.find("\x1b[1;33mANSI help for PAT\r"), std::string::npos);
  EXPECT_EQ(result.screen.find("plain help"), std::string::npos);
  EXPECT_NE(result.screen.find("ShowFile Error: missing file: " + door.door_dir() + "VARO_ADD.ASC"),
            std::string::npos);
}

// Under /D a board may hand over DOOR.SYS alone: its help files still show.
TEST(HelpFileTest, DoorSysCallWithoutCallerRecord) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  std::filesystem::remove(door.node_dir() + "EXITINFO.BBS");
  std::string door_sys;
  for (int line = 1; line <= 21; ++line)
    door_sys += std::string(line == 1    ? "COM1:"
                            : line == 10 ? "PAT CALLER"
                            : line == 19 ? "60"
                            : line == 20 ? "GR"
                                         : "0") +
                "\r\n";
  door.WriteNodeFile("DOOR.SYS", door_sys);
  door.WriteDoorFile("VAROHELP.ASC",
                     "Help for \x06"
                     "A at \x06O\x01");
  RunResult result = door.Run(
      {"7", "/D"},
      {{"Hit <Enter> Key", "\r"}, {"Select [", "h"}, {"Help for ", "\r"}, {"Select [", "q"}});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(StripAnsi(result.screen).find("Help for PAT CALLER at 0"), std::string::npos)
      << StripAnsi(result.screen);
}

}  // namespace

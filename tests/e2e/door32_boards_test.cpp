// The real door started as today's Linux boards start it: the DOOR32.SYS each of them writes,
// named by /D:<path>, and the line each hands over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"

namespace {

struct BoardShape {
  std::string name;
  std::string file_name;
  std::vector<std::string> lines;
  std::string line_end;
  bool socket_on_3 = false;       // the board hands a connected socket as descriptor 3
  bool caller_on_socket = false;  // and the caller is on it, not on standard I/O
  int minutes = 0;                // what the door makes of line 9
  std::string varora_line = "";   // the sysop's VARORA_LINE
  friend void PrintTo(const BoardShape& shape, std::ostream* out) { *out << shape.name; }
};

const std::string kSynchronet = "Synchronet BBS for Linux  Version 3.22a";

std::vector<std::string> Door32(const std::string& comm_type, const std::string& handle,
                                const std::string& minutes) {
  return {comm_type, handle, "38400", kSynchronet, "17", "Pat Caller",
          "Patty",   "30",   minutes, "1",         "7"};
}

std::string Telnet(std::initializer_list<int> bytes) {
  std::string text;
  for (int byte : bytes)
    text += static_cast<char>(byte);
  return text;
}

class Door32BoardTest : public ::testing::TestWithParam<BoardShape> {};

// The caller reads a help file that shows the name and the minutes the door took from the
// drop file, then redeems a $10 SID, on whichever line the board's DOOR32.SYS gives; the
// upgrade lands in MODUSER.DAT beside it.
TEST_P(Door32BoardTest, CallRunsOnTheBoardsLine) {
  const BoardShape& shape = GetParam();
  ScratchDoor door;
  door.WriteDoorFile("VARORA.CFG", ExampleConfig());
  door.WriteDoorFile("ACTIVE10.DAT", "1234567\r\n7654321\r\n");
  door.WriteDoorFile("ACTIVE25.DAT", "");
  door.WriteDoorFile("VAROHELP.ASC",
                     "Help for \x06"
                     "A with \x0bO minutes\x01");
  std::string text;
  for (const std::string& line : shape.lines)
    text += line + shape.line_end;
  door.WriteNodeFile(shape.file_name, text);

  // Telnet commands the board let through arrive in the middle of the SID.
  std::string sid = shape.caller_on_socket ? "123" + Telnet({255, 253, 1}) + "45" +
                                                 Telnet({255, 250, 31, 0, 80, 255, 240}) + "67"
                                           : "1234567";
  RunOptions options;
  options.socket_on_3 = shape.socket_on_3;
  options.caller_on_socket = shape.caller_on_socket;
  options.env["VARORA_LINE"] = shape.varora_line;
  RunResult result = door.Run({"7", "/D:" + door.node_dir() + shape.file_name},
                              {{"Hit <Enter> Key", "\r"},
                               {"Select [", "h"},
                               {" minutes", "\r"},
                               {"Select [", "1"},
                               {"SID number or [Q]uit: ", sid + "\r"},
                               {"Hit any Key", " "},
                               {"Select [", "q"}},
                              options);
  EXPECT_EQ(result.exit_code, 0);
  const std::string& caller = shape.caller_on_socket ? result.socket_received : result.screen;
  const std::string& other = shape.caller_on_socket ? result.screen : result.socket_received;
  EXPECT_NE(StripAnsi(caller).find("Help for Pat Caller with " + std::to_string(shape.minutes) +
                                   " minutes"),
            std::string::npos)
      << StripAnsi(caller);
  EXPECT_EQ(other, "");
  // No negotiation: the board has done it.
  EXPECT_EQ(caller.find('\xff'), std::string::npos);
  EXPECT_NE(door.ReadDoorFile("VARO_07.LOG").find(" <$> Pat Caller used SID #1234567"),
            std::string::npos)
      << door.ReadDoorFile("VARO_07.LOG");
  EXPECT_EQ(door.ReadDoorFile("ACTIVE10.DAT"), " *USED*\r\n7654321\r\n");
  // The $10 settings (100 credits, security 50, flags A1 and A2) where Synchronet reads
  // them; another board reads nothing back.
  if (shape.lines[3] == kSynchronet)
    EXPECT_EQ(door.ReadNodeFile("MODUSER.DAT"), "100\r\n50\r\n\r\nAB\r\n\r\n\r\n\r\n\r\n");
  else
    EXPECT_FALSE(door.NodeFileExists("MODUSER.DAT"));
  EXPECT_FALSE(door.NodeFileExists("EXITINFO.BBS"));
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Door32BoardTest,
    ::testing::Values(
        BoardShape{"OnAPty", "DOOR32.SYS", Door32("0", "-1", "60"), "\n", false, false, 60},
        BoardShape{"OnASocket", "DOOR32.SYS", Door32("2", "3", "60"), "\n", true, true, 60},
        BoardShape{"TelnetWithoutHandle", "door32.sys", Door32("2", "-1", "546"), "\r\n", false,
                   false, 546},
        BoardShape{"LocalTypeWithASocket", "door32.sys", Door32("0", "3", "255"), "\r\n", true,
                   false, 255},
        // A board not known by name: more than 1440 minutes are seconds.
        BoardShape{"Seconds", "door32.sys",
                   [] {
                     std::vector<std::string> lines = Door32("0", "-1", "5400");
                     lines[3] = "Test BBS 1.0";
                     return lines;
                   }(),
                   "\n", false, false, 90},
        BoardShape{"TwelfthBlankLine", "DOOR32.SYS",
                   [] {
                     std::vector<std::string> lines = Door32("2", "9", "60");
                     lines.push_back("");
                     return lines;
                   }(),
                   "\r\n", false, false, 60},
        BoardShape{"LowerCaseLf", "door32.sys", Door32("0", "-1", "60"), "\n", false, false, 60},
        BoardShape{"VaroraLineWins", "DOOR32.SYS", Door32("2", "3", "60"), "\n", true, false, 60,
                   "stdio"}),
    [](const auto& info) { return info.param.name; });

}  // namespace

/*
 * Checks how the drop files a board leaves for a door become the facts of a call. Tests write
 * files into a scratch directory, run ReadCallFacts on it and look at the global state behind
 * Call(), Caller() and Panel(); the DOOR32.SYS field tests hand their text straight to
 * ParseDoor32Sys. That state outlives one read, so tables that look at it reset the toolkit before
 * each case. Reads meant to fail go through RunToEnd, whose value is compared with the expected
 * exit code.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/fresh_run.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/start_up_values.h"
#include "toolkit/board/drop_file_choice.h"
#include "toolkit/board/drop_files.h"
#include "toolkit/door_toolkit.h"

namespace {

std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines)
    text += line + end;
  return text;
}

const std::vector<std::string> kDorinfo = {"Test BBS",         "Sam", "Sysop", "COM2",
                                           "38400 BAUD,N,8,1", "0",   "PAT",   "CALLER",
                                           "Springfield, OR",  "1",   "100",   "45"};

std::string RecordText(std::uint16_t screen_length) {
  ExitInfoRecord record;
  record.Set(exitinfo::Name, "PAT CALLER");
  record.Set(exitinfo::ScreenLength, screen_length);
  record.SetFlag(3, true);
  return std::string(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
}

// With exit_info_switch on, a DORINFO1.DEF run needs an EXITINFO.BBS beside it or ends with code
// 5, so the tests of its fields write both files. DOOR.SYS and DOOR32.SYS are read without one.
class DropFilesTest : public FreshRunTest {
 protected:
  void SetUp() override {
    FreshRunTest::SetUp();
    Reset();
  }
  // Also between the cases of a table.
  static void Reset() {
    // The reset comes first, so that the switch set after it holds whatever the reset puts back.
    ResetToolkit();
    Change(Switches, [&](ToolkitSwitches& value) { value.exit_info_switch = true; });
  }
  ScratchDir dir_;
};

TEST_F(DropFilesTest, DorinfoWithAnyLineEnd) {
  for (const char* end : {"\r\n", "\n", "\r"}) {
    Reset();
    std::vector<std::string> lines = kDorinfo;
    lines.push_back("-1");  // a 13th line is tolerated
    dir_.Write("DORINFO1.DEF", Lines(lines, end));
    // 0x0132 is 306, but the page length expected below is 0x32, or 50: the set high byte must not
    // reach it.
    dir_.Write("EXITINFO.BBS", RecordText(0x0132));
    ReadCallFacts("1", dir_.path());
    // The trace shows the code of the first character: 13 for both CR LF and CR alone, 10 for LF
    // alone.
    SCOPED_TRACE(int(end[0]));
    EXPECT_EQ(Call().bbs_name, "Test BBS");
    EXPECT_EQ(Call().sysop_name, "Sam Sysop");
    EXPECT_EQ(Call().user_name, "PAT CALLER");
    EXPECT_EQ(Call().user_first_name, "PAT");
    EXPECT_EQ(Call().user_location, "Springfield, OR");
    EXPECT_EQ(Call().port, 2);
    EXPECT_FALSE(Call().local_mode);
    EXPECT_EQ(Call().baud, 38400);
    EXPECT_TRUE(Call().ansi);
    EXPECT_EQ(Call().drop_security, 100);
    EXPECT_EQ(Call().drop_minutes, 45);
    EXPECT_EQ(Caller().exit_info.Get(exitinfo::Name), "PAT CALLER");
    EXPECT_EQ(Call().exit_info_path, dir_.path() + "EXITINFO.BBS");
    EXPECT_EQ(Call().page_length, 0x32);  // the low byte of the screen length
    EXPECT_EQ(Panel().status_pages[1],
              (std::array<std::string, 2>{"Test BBS", "SysOp: Sam Sysop"}));
  }
}

TEST_F(DropFilesTest, DorinfoFields) {
  // One changed line of kDorinfo, numbered from 1. The lambdas look at Call() when they run, so
  // they must be called before the next Reset.
  struct Case {
    int line;
    std::string text;
    std::function<bool()> holds;
  };
  // An empty port line counts as local just as COM0 does. Name parts are trimmed, and an empty one
  // adds no space. In the long name, PAT and the space take 4 of the 35 characters, which leaves
  // 31 of the 40 Ls. Minutes may be negative, but 99999999 is held at 32767, the top of a signed
  // 16-bit number.
  const Case cases[] = {
      {4, "COM0", [] { return Call().local_mode && Call().port == 0; }},
      {4, "com3", [] { return !Call().local_mode && Call().port == 3; }},
      {4, "", [] { return Call().local_mode; }},
      {10, "0", [] { return !Call().ansi; }},
      {10, "2", [] { return Call().ansi; }},
      {8, "", [] { return Call().user_name == "PAT" && Call().user_first_name == "PAT"; }},
      {7, "  PAT  ", [] { return Call().user_name == "PAT CALLER"; }},
      {8, std::string(40, 'L'),
       [] { return Call().user_name == "PAT " + std::string(31, 'L'); }},  // at most 35
      {3, "", [] { return Call().sysop_name == "Sam"; }},
      {12, "", [] { return Call().drop_minutes == 5; }},  // the toolkit's default stays
      {12, "-3", [] { return Call().drop_minutes == -3; }},
      {12, "99999999", [] { return Call().drop_minutes == 32767; }},
  };
  for (const Case& c : cases) {
    Reset();
    std::vector<std::string> lines = kDorinfo;
    lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    dir_.Write("DORINFO1.DEF", Lines(lines));
    dir_.Write("EXITINFO.BBS", RecordText(0));
    ReadCallFacts("1", dir_.path());
    EXPECT_TRUE(c.holds()) << "line " << c.line << ": " << c.text;
    EXPECT_EQ(Call().page_length, 24);  // a screen length of 0 leaves the page length
  }
}

TEST_F(DropFilesTest, ShortOrGarbledDropFilesGiveDefaults) {
  // Each names a caller on its seventh line; the rest is missing or garbage.
  const std::string files[] = {
      "\r\n\r\n\r\n\r\n\r\n\r\nPAT\r\n",
      std::string("\0\xff\x1b[2J\r\n\x01\x02\x03\r\n\r\n\r\n\r\n\r\n", 21) +
          std::string(100000, 'x'),
  };
  for (const std::string& contents : files) {
    Reset();
    dir_.Write("DORINFO1.DEF", contents);
    dir_.Write("EXITINFO.BBS", RecordText(0));
    ReadCallFacts("1", dir_.path());
    EXPECT_LE(Call().user_name.size(), 35u);
    EXPECT_TRUE(Call().local_mode);
    EXPECT_EQ(Call().drop_minutes, 5);
  }
}

TEST_F(DropFilesTest, DropFilesThatNameNoCallerEndTheRun) {
  const std::string files[] = {
      "",
      "Test BBS\r\nSam\r\n",
      std::string("\0\xff\x1b[2J\r\n\x01\x02\x03", 11),
      std::string(100000, 'x'),
      "Test BBS\r\nSam\r\nSysop\r\nCOM1\r\n19200 BAUD,N,8,1\r\n0\r\n  \r\n \r\nHere\r\n",
  };
  for (const std::string& contents : files) {
    Reset();
    dir_.Write("DORINFO1.DEF", contents);
    dir_.Write("EXITINFO.BBS", RecordText(0));
    EXPECT_EQ(RunToEnd([&] { ReadCallFacts("1", dir_.path()); }), 4) << contents.substr(0, 20);
  }
}

TEST_F(DropFilesTest, FileNamesInAnyCase) {
  dir_.Write("dorinfo1.def", Lines(kDorinfo));
  dir_.Write("ExitInfo.Bbs", RecordText(0));
  ReadCallFacts("1", dir_.path());
  EXPECT_EQ(Call().user_name, "PAT CALLER");
  // The path keeps the spelling found on disk, as another spelling would miss the file on a
  // case-sensitive file system.
  EXPECT_EQ(Call().exit_info_path, dir_.path() + "ExitInfo.Bbs");
}

std::vector<std::string> DoorSys(std::size_t count) {
  std::vector<std::string> lines(count, "0");
  lines[0] = "COM1:";
  lines[1] = "19200";
  lines[9] = "PAT CALLER";
  lines[10] = "Springfield, OR";
  lines[14] = "30";
  lines[18] = "22";
  lines[19] = "GR";
  lines[20] = "40";
  if (count > 34) lines[34] = "Sam Sysop";
  return lines;
}

TEST_F(DropFilesTest, DoorSysOfBothLengths) {
  for (std::size_t count : {52u, 31u, 21u}) {
    Reset();
    Change(Switches, [&](ToolkitSwitches& value) { value.door_sys_switch = true; });
    dir_.Write("DOOR.SYS", Lines(DoorSys(count)));
    ReadCallFacts("1", dir_.path());
    SCOPED_TRACE(count);
    EXPECT_EQ(Call().user_name, "PAT CALLER");
    EXPECT_EQ(Call().user_first_name, "PAT");
    EXPECT_EQ(Call().user_location, "Springfield, OR");
    // Only the 52-line form names the sysop, on line 35.
    EXPECT_EQ(Call().sysop_name, count > 34 ? "Sam Sysop" : "");
    EXPECT_EQ(Call().port, 1);
    EXPECT_FALSE(Call().local_mode);
    EXPECT_EQ(Call().drop_security, 30);
    EXPECT_EQ(Call().drop_minutes, 22);
    EXPECT_TRUE(Call().ansi);
    EXPECT_EQ(Call().page_length, 40);
    EXPECT_TRUE(Call().exit_info_path.empty());  // none beside it
  }
}

TEST_F(DropFilesTest, DoorSysStillLoadsTheBoardsRecord) {
  Change(Switches, [&](ToolkitSwitches& value) { value.door_sys_switch = true; });
  std::vector<std::string> lines = DoorSys(52);
  lines[0] = "COM0:";
  lines[19] = "NG";
  dir_.Write("DOOR.SYS", Lines(lines));
  dir_.Write("EXITINFO.BBS", RecordText(0));
  ReadCallFacts("1", dir_.path());
  EXPECT_TRUE(Call().local_mode);
  EXPECT_FALSE(Call().ansi);
  EXPECT_EQ(Caller().exit_info.Get(exitinfo::Name), "PAT CALLER");
  EXPECT_EQ(Call().exit_info_path, dir_.path() + "EXITINFO.BBS");
}

TEST_F(DropFilesTest, MissingOrShortFilesEndTheRun) {
  // The four runs build on one another without a Reset. Here the directory is empty, and no drop
  // file means code 4.
  EXPECT_EQ(RunToEnd([&] { ReadCallFacts("1", dir_.path()); }), 4);
  Change(Switches, [&](ToolkitSwitches& value) { value.door_sys_switch = true; });
  dir_.Write("DORINFO1.DEF", Lines(kDorinfo));
  // A DORINFO1.DEF is there by now, but with the DOOR.SYS switch on it is not taken instead.
  EXPECT_EQ(RunToEnd([&] { ReadCallFacts("1", dir_.path()); }), 4);
  Change(Switches, [&](ToolkitSwitches& value) { value.door_sys_switch = false; });
  // Now the drop file is read, and the run gets as far as the absent EXITINFO.BBS, which has its
  // own code.
  EXPECT_EQ(RunToEnd([&] { ReadCallFacts("1", dir_.path()); }), 5);
  dir_.Write("EXITINFO.BBS", RecordText(0).substr(0, 1000));  // of no size a board writes
  EXPECT_EQ(RunToEnd([&] { ReadCallFacts("1", dir_.path()); }), 100);
}

// A DOOR32.SYS as a board on a pty writes it: comm type 0, no handle, LF lines.
const std::vector<std::string> kDoor32 = {
    "0", "-1", "38400", "Test BBS 1.0", "17", "Pat Caller", "Patty", "30", "60", "1", "7"};

TEST_F(DropFilesTest, Door32SysFields) {
  struct Case {
    int line;
    std::string text;
    std::function<bool()> holds;
  };
  const Case cases[] = {
      {0, "",
       [] {
         return Call().user_name == "Pat Caller" && Call().user_first_name == "Pat" &&
                Call().sysop_name.empty() && Call().drop_security == 30 &&
                Call().drop_minutes == 60 && Call().ansi && Call().baud == 38400 &&
                Call().user_record_number == "17" && !Call().local_mode &&
                Call().drop_socket == -1 && Call().bbs_name.empty();
       }},
      {6, "", [] { return Call().user_name == "Patty"; }},  // the alias, for want of a name
      {6, std::string("Pat\0Junk", 8), [] { return Call().user_name == "Pat"; }},
      {6, std::string(40, 'N'), [] { return Call().user_name == std::string(35, 'N'); }},
      {6, "Pat\x1b[2J\x7f", [] { return Call().user_name == "Pat?[2J?"; }},  // control bytes
      {1, "2", [] { return Call().drop_socket == -1; }},  // telnet, but handle -1
      {2, "5", [] { return Call().drop_socket == -1 && !Call().local_mode; }},  // type 0
      {9, "546", [] { return Call().drop_minutes == 546; }},
      {9, "1440", [] { return Call().drop_minutes == 1440; }},
      {9, "3600", [] { return Call().drop_minutes == 60; }},  // seconds
      {9, "99999999999", [] { return Call().drop_minutes == 1440; }},
      {9, "-20", [] { return Call().drop_minutes == 1; }},
      {9, "0", [] { return Call().drop_minutes == 1; }},
      {9, "soon", [] { return Call().drop_minutes == 5; }},
      {8, "x9", [] { return Call().drop_security == 0; }},
      {10, "0", [] { return !Call().ansi; }},
      {10, "4", [] { return Call().ansi; }},
      {10, "5", [] { return !Call().ansi; }},
      {11, "junk", [] { return Call().user_name == "Pat Caller"; }},  // only logged
  };
  for (const Case& c : cases) {
    Reset();
    std::vector<std::string> lines = kDoor32;
    if (c.line > 0) lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    std::optional<DropFacts> facts = ParseDoor32Sys(Lines(lines, "\n"));
    ASSERT_TRUE(facts);
    // ParseDoor32Sys only returns facts, so the test puts them into Call() for the lambdas. The
    // assignment through DropFacts& replaces just that part of CallFacts.
    Change(Call, [&](CallFacts& call) {
      static_cast<DropFacts&>(call) = *facts;
      // The first name is worked out here, not by the parser. For a name without a space find
      // gives npos, and substr returns the whole name.
      call.user_first_name = call.user_name.substr(0, call.user_name.find(' '));
    });
    EXPECT_TRUE(c.holds()) << "line " << c.line << ": " << c.text;
  }
}

// Line 9 in the unit of the board line 4 names, or of VARORA_TIME_UNITS.
TEST_F(DropFilesTest, Door32SysTimeUnits) {
  struct Case {
    std::string board, left;
    TimeUnits units;
    int minutes;
  };
  // By board, a known name settles the unit: 1200 in the first row is seconds and gives 20, while
  // 1441 in the second is minutes, cut to 1440. An unknown name goes by size, so 1440 stays and
  // 1441 / 60 gives 24. A unit set outright beats both rules. The last board only begins with a
  // known name, so the size rule applies: 5400 / 60 = 90.
  const Case cases[] = {
      {"WWIV 5.7.2", "1200", TimeUnits::kByBoard, 20},
      {"Synchronet BBS for Linux  Version 3.22a", "1441", TimeUnits::kByBoard, 1440},
      {"Synchronet BBS for Linux  Version 3.22a", "29", TimeUnits::kByBoard, 29},
      {"Envy 0.1-6c10b02", "120", TimeUnits::kByBoard, 120},
      {"My Board", "1440", TimeUnits::kByBoard, 1440},
      {"My Board", "1441", TimeUnits::kByBoard, 24},
      {"My Board", "1200", TimeUnits::kSeconds, 20},
      {"WWIV 5.7.2", "90", TimeUnits::kMinutes, 90},
      {"Envyous BBS", "5400", TimeUnits::kByBoard, 90},  // no Envy: the old rule
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = kDoor32;
    lines[3] = c.board;
    lines[8] = c.left;
    std::optional<DropFacts> facts = ParseDoor32Sys(Lines(lines), c.units);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->drop_minutes, c.minutes) << c.board << " " << c.left;
  }
  EXPECT_EQ(TimeUnitsSetting(" Seconds "), TimeUnits::kSeconds);
  EXPECT_EQ(TimeUnitsSetting("MINUTES"), TimeUnits::kMinutes);
  EXPECT_EQ(TimeUnitsSetting("hours"), TimeUnits::kByBoard);
}

TEST_F(DropFilesTest, Door32SysSocketHandle) {
  std::vector<std::string> lines = kDoor32;
  lines[0] = "2";
  lines[1] = "6";
  std::optional<DropFacts> facts = ParseDoor32Sys(Lines(lines));
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->drop_socket, 6);
}

TEST_F(DropFilesTest, Door32SysLineCounts) {
  struct Case {
    std::string text;
    bool read;
  };
  std::string eleven = Lines(kDoor32, "\r");  // CR-only lines
  // Eleven lines are the least that is read: the third text has ten and is refused. More do no
  // harm, as the 200 lines of the last case show.
  const Case cases[] = {
      {"", false},
      {"0\r\n-1\r\n", false},
      {Lines({kDoor32.begin(), kDoor32.end() - 1}), false},
      {std::string(500, '\0'), false},
      {eleven, true},
      {Lines(kDoor32) + "\r\n", true},  // a 12th, blank line
      {Lines(kDoor32) + Lines(std::vector<std::string>(189, "x")), true},
  };
  for (const Case& c : cases) {
    std::optional<DropFacts> facts = ParseDoor32Sys(c.text);
    EXPECT_EQ(facts.has_value(), c.read) << c.text.size();
    if (facts) {
      EXPECT_EQ(facts->user_name, "Pat Caller");
    }
  }
}

TEST_F(DropFilesTest, KindsByName) {
  struct Case {
    std::string name;
    DropFileKind kind;
  };
  // The whole name must match, so .bak behind it spoils it. DORINFO needs one more character
  // before the dot, and a letter will do as well as a digit.
  const Case cases[] = {
      {"DOOR32.SYS", DropFileKind::kDoor32Sys},   {"door32.sys", DropFileKind::kDoor32Sys},
      {"Door.Sys", DropFileKind::kDoorSys},       {"DORINFO1.DEF", DropFileKind::kDorinfo},
      {"dorinfoa.def", DropFileKind::kDorinfo},   {"DORINFO.DEF", DropFileKind::kUnknown},
      {"DOOR32.SYS.bak", DropFileKind::kUnknown}, {"CHAIN.TXT", DropFileKind::kUnknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DropFileKindOfName(c.name), c.kind) << c.name;
}

// The drop file /D: names: its directory is the node directory, its EXITINFO.BBS is
// loaded when there is one.
TEST_F(DropFilesTest, NamedDropFileAndItsDirectory) {
  std::filesystem::create_directory(dir_.path() + "node 3");
  std::string node_dir = dir_.path() + "node 3/";
  std::ofstream(node_dir + "door32.sys") << Lines(kDoor32, "\n");
  Change(Switches,
         [&](ToolkitSwitches& value) { value.drop_file_switch = node_dir + "door32.sys"; });
  EXPECT_EQ(NodeDirectory(), node_dir);
  // The directory argument is empty: the place comes from the switch alone.
  ReadCallFacts("1", "");
  EXPECT_EQ(Call().drop_kind, DropFileKind::kDoor32Sys);
  EXPECT_EQ(Call().user_name, "Pat Caller");
  EXPECT_TRUE(Call().exit_info_path.empty());
  // There is no Reset in between: the second read must pick up the record that has appeared since
  // the first.
  std::ofstream(node_dir + "exitinfo.bbs", std::ios::binary) << RecordText(0);
  ReadCallFacts("1", "");
  EXPECT_EQ(Call().exit_info_path, node_dir + "exitinfo.bbs");
}

}  // namespace

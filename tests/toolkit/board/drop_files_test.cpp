#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/toolkit/temp_dir.h"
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

class DropFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  static void Reset() {
    Toolkit = ToolkitState{};
    Toolkit.ExitInfoSwitch = true;
  }
  TempDir dir_;
};

TEST_F(DropFilesTest, DorinfoWithAnyLineEnd) {
  for (const char* end : {"\r\n", "\n", "\r"}) {
    Reset();
    std::vector<std::string> lines = kDorinfo;
    lines.push_back("-1");  // a 13th line is tolerated
    dir_.Write("DORINFO1.DEF", Lines(lines, end));
    dir_.Write("EXITINFO.BBS", RecordText(0x0132));
    GetDorinfo("1", dir_.path());
    SCOPED_TRACE(int(end[0]));
    EXPECT_EQ(Toolkit.BbsName, "Test BBS");
    EXPECT_EQ(Toolkit.SysopName, "Sam Sysop");
    EXPECT_EQ(Toolkit.UserName, "PAT CALLER");
    EXPECT_EQ(Toolkit.UserFirstName, "PAT");
    EXPECT_EQ(Toolkit.UserLocation, "Springfield, OR");
    EXPECT_EQ(Toolkit.Port, 2);
    EXPECT_FALSE(Toolkit.LocalMode);
    EXPECT_EQ(Toolkit.Baud, 38400);
    EXPECT_TRUE(Toolkit.Ansi);
    EXPECT_EQ(Toolkit.DropSecurity, 100);
    EXPECT_EQ(Toolkit.DropMinutes, 45);
    EXPECT_EQ(Toolkit.ExitInfo.Get(exitinfo::Name), "PAT CALLER");
    EXPECT_EQ(Toolkit.ExitInfoPath, dir_.path() + "EXITINFO.BBS");
    EXPECT_EQ(Toolkit.PageLength, 0x32);  // the low byte of the screen length
  }
}

TEST_F(DropFilesTest, DorinfoFields) {
  struct Case {
    int line;
    std::string text;
    std::function<bool()> holds;
  };
  const Case cases[] = {
      {4, "COM0", [] { return Toolkit.LocalMode && Toolkit.Port == 0; }},
      {4, "com3", [] { return !Toolkit.LocalMode && Toolkit.Port == 3; }},
      {4, "", [] { return Toolkit.LocalMode; }},
      {10, "0", [] { return !Toolkit.Ansi; }},
      {10, "2", [] { return Toolkit.Ansi; }},
      {8, "", [] { return Toolkit.UserName == "PAT" && Toolkit.UserFirstName == "PAT"; }},
      {7, "  PAT  ", [] { return Toolkit.UserName == "PAT CALLER"; }},
      {8, std::string(40, 'L'),
       [] { return Toolkit.UserName == "PAT " + std::string(31, 'L'); }},  // at most 35
      {3, "", [] { return Toolkit.SysopName == "Sam"; }},
      {12, "", [] { return Toolkit.DropMinutes == 5; }},  // the toolkit's default stays
      {12, "-3", [] { return Toolkit.DropMinutes == -3; }},
      {12, "99999999", [] { return Toolkit.DropMinutes == 32767; }},
  };
  for (const Case& c : cases) {
    Reset();
    std::vector<std::string> lines = kDorinfo;
    lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    dir_.Write("DORINFO1.DEF", Lines(lines));
    dir_.Write("EXITINFO.BBS", RecordText(0));
    GetDorinfo("1", dir_.path());
    EXPECT_TRUE(c.holds()) << "line " << c.line << ": " << c.text;
    EXPECT_EQ(Toolkit.PageLength, 24);  // a screen length of 0 leaves the page length
  }
}

TEST_F(DropFilesTest, ShortEmptyOrGarbledDropFilesGiveDefaults) {
  const std::string files[] = {
      "",
      "Test BBS\r\nSam\r\n",
      std::string("\0\xff\x1b[2J\r\n\x01\x02\x03", 11),
      std::string(100000, 'x'),
  };
  for (const std::string& contents : files) {
    Reset();
    dir_.Write("DORINFO1.DEF", contents);
    dir_.Write("EXITINFO.BBS", RecordText(0));
    GetDorinfo("1", dir_.path());
    EXPECT_LE(Toolkit.UserName.size(), 35u);
    EXPECT_TRUE(Toolkit.LocalMode);
    EXPECT_EQ(Toolkit.DropMinutes, 5);
  }
}

TEST_F(DropFilesTest, FileNamesInAnyCase) {
  dir_.Write("dorinfo1.def", Lines(kDorinfo));
  dir_.Write("ExitInfo.Bbs", RecordText(0));
  GetDorinfo("1", dir_.path());
  EXPECT_EQ(Toolkit.UserName, "PAT CALLER");
  EXPECT_EQ(Toolkit.ExitInfoPath, dir_.path() + "ExitInfo.Bbs");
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
    Toolkit.DoorSysSwitch = true;
    dir_.Write("DOOR.SYS", Lines(DoorSys(count)));
    GetDorinfo("1", dir_.path());
    SCOPED_TRACE(count);
    EXPECT_EQ(Toolkit.UserName, "PAT CALLER");
    EXPECT_EQ(Toolkit.UserFirstName, "PAT");
    EXPECT_EQ(Toolkit.UserLocation, "Springfield, OR");
    EXPECT_EQ(Toolkit.SysopName, "Sysop");
    EXPECT_EQ(Toolkit.Port, 1);
    EXPECT_FALSE(Toolkit.LocalMode);
    EXPECT_EQ(Toolkit.DropSecurity, 30);
    EXPECT_EQ(Toolkit.DropMinutes, 22);
    EXPECT_TRUE(Toolkit.Ansi);
    EXPECT_EQ(Toolkit.PageLength, 40);
    EXPECT_TRUE(Toolkit.ExitInfoPath.empty());  // none beside it
  }
}

TEST_F(DropFilesTest, DoorSysStillLoadsTheBoardsRecord) {
  Toolkit.DoorSysSwitch = true;
  std::vector<std::string> lines = DoorSys(52);
  lines[0] = "COM0:";
  lines[19] = "NG";
  dir_.Write("DOOR.SYS", Lines(lines));
  dir_.Write("EXITINFO.BBS", RecordText(0));
  GetDorinfo("1", dir_.path());
  EXPECT_TRUE(Toolkit.LocalMode);
  EXPECT_FALSE(Toolkit.Ansi);
  EXPECT_EQ(Toolkit.ExitInfo.Get(exitinfo::Name), "PAT CALLER");
  EXPECT_EQ(Toolkit.ExitInfoPath, dir_.path() + "EXITINFO.BBS");
}

TEST_F(DropFilesTest, MissingOrShortFilesEndTheRun) {
  EXPECT_EXIT(GetDorinfo("1", dir_.path()), ::testing::ExitedWithCode(4), "");
  Toolkit.DoorSysSwitch = true;
  dir_.Write("DORINFO1.DEF", Lines(kDorinfo));
  EXPECT_EXIT(GetDorinfo("1", dir_.path()), ::testing::ExitedWithCode(4), "");
  Toolkit.DoorSysSwitch = false;
  EXPECT_EXIT(GetDorinfo("1", dir_.path()), ::testing::ExitedWithCode(5), "");
  dir_.Write("EXITINFO.BBS", RecordText(0).substr(0, 1000));  // of no size a board writes
  EXPECT_EXIT(GetDorinfo("1", dir_.path()), ::testing::ExitedWithCode(100), "");
}

}  // namespace

// The upgrade written back where today's boards read it: DOOR.SYS lines for a DOOR.SYS call,
// MODUSER.DAT beside a DOOR32.SYS, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sid/sub_date.h"
#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"
#include "tests/support/door_sys_text.h"
#include "tests/support/occurrences.h"
#include "toolkit/text/text.h"

namespace {

// What a board writes for PAT CALLER on COM1 with 60 minutes and ANSI.
std::vector<std::pair<std::size_t, std::string>> CallerLines() {
  return {{1, "COM1:"}, {10, "PAT CALLER"}, {19, "60"}, {20, "GR"}, {21, "24"}};
}

void SetUpLists(const ScratchDoor& door) {
  door.WriteDoorFile("VARORA.CFG", ExampleConfig());
  door.WriteDoorFile("ACTIVE10.DAT", "1234567\r\n7654321\r\n");
  door.WriteDoorFile("ACTIVE25.DAT", "2500001\r\n2500002\r\n");
}

std::vector<ScriptStep> RedeemBoth() {
  return {{"Hit <Enter> Key", "\r"}, {"Select [", "1"}, {"SID number or [Q]uit: ", "1234567\r"},
          {"Hit any Key", " "},      {"Select [", "2"}, {"SID number or [Q]uit: ", "2500001\r"},
          {"Hit any Key", " "},      {"Select [", "q"}};
}

std::string SlashDate(std::string date) {
  date[2] = date[5] = '/';
  return date;
}

// A board that writes the 52-line DOOR.SYS with LF lines and no caller record, and reads
// lines 15, 23 and 25 back (line 23 as 26 positions).
TEST(WriteBackCallTest, DoorSysOfABoardWithoutRecord) {
  struct Case {
    std::string name, date_before, date_after;
  };
  const Case cases[] = {
      {"DateAhead", "06/01/30", "07/01/30"},
      // An expiry already past counts from today.
      {"DatePast", "01/01/20", SlashDate(AddDaysToDate(DateStr(), 30))},
  };
  for (const Case& c : cases) {
    ScratchDoor door;
    SetUpLists(door);
    auto lines = CallerLines();
    lines.insert(lines.end(),
                 {{15, "20"}, {23, "  C" + std::string(23, ' ')}, {25, c.date_before}, {26, "17"}});
    door.WriteNodeFile("DOOR.SYS", DoorSys(52, "\n", lines));
    RunResult result = door.Run({"7", "/D:" + door.node_dir() + "DOOR.SYS"},
                                {{"Hit <Enter> Key", "\r"},
                                 {"Select [", "1"},
                                 {"SID number or [Q]uit: ", "1234567\r"},
                                 {"Hit any Key", " "},
                                 {"Select [", "q"}});
    EXPECT_EQ(result.exit_code, 0) << c.name;
    lines.insert(lines.end(), {{15, "50"}, {23, "ABC" + std::string(23, ' ')}, {25, c.date_after}});
    EXPECT_EQ(door.ReadNodeFile("DOOR.SYS"), DoorSys(52, "\n", lines)) << c.name;
    EXPECT_FALSE(door.NodeFileExists("EXITINFO.BBS"));
    std::string log = door.ReadDoorFile("VARO_07.LOG");
    EXPECT_NE(log.find(" <*> The upgrade was written back for the board in " + door.node_dir() +
                       "DOOR.SYS\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("ReWriting EXITINFO.BBS"), std::string::npos);
  }
}

// A DOOR.SYS far larger than any board writes is not read into memory whole at the
// write-back, and is left as it is: the write-back fails, and says why.
TEST(WriteBackCallTest, OversizedDoorSysLeftAlone) {
  ScratchDoor door;
  SetUpLists(door);
  auto lines = CallerLines();
  lines.push_back({15, "20"});
  std::string before = DoorSys(52, "\n", lines) + std::string(1 << 20, 'x') + "\n";
  door.WriteNodeFile("DOOR.SYS", before);
  RunResult result = door.Run({"7", "/D:" + door.node_dir() + "DOOR.SYS"}, RedeemBoth());
  EXPECT_FALSE(result.timed_out);
  EXPECT_TRUE(door.ReadNodeFile("DOOR.SYS") == before);
  std::string log = door.ReadDoorFile("VARO_07.LOG");
  EXPECT_NE(log.find(" <E> The upgrade for SID #1234567 could not be written back for the board"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("File too large"), std::string::npos) << log;
}

// A RemoteAccess-style board under /D: EXITINFO.BBS is written as before, and the short
// DOOR.SYS beside it gets its level without gaining lines.
TEST(WriteBackCallTest, ShortDoorSysBesideTheRecord) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  SetUpLists(door);
  std::string before = DoorSys(21, "\r\n", CallerLines());
  door.WriteNodeFile("DOOR.SYS", before);
  RunResult result = door.Run({"7", "/D"}, RedeemBoth());
  EXPECT_EQ(result.exit_code, 0);
  auto lines = CallerLines();
  lines.push_back({15, "100"});
  EXPECT_EQ(door.ReadNodeFile("DOOR.SYS"), DoorSys(21, "\r\n", lines));
  ExitInfoRecord record;
  std::string bytes = door.ReadNodeFile("EXITINFO.BBS");
  ASSERT_EQ(bytes.size(), record.bytes.size());
  std::copy(bytes.begin(), bytes.end(), record.bytes.begin());
  EXPECT_EQ(record.Get(exitinfo::Credit), 500);
  EXPECT_EQ(record.Get(exitinfo::Security), 100);
}

// Two redemptions of a Synchronet DOOR32.SYS call write one MODUSER.DAT with both; one left
// from an earlier call is replaced. Synchronet ignores a level of 90 or more: the $25 SID's
// 100 is not written, and the $10 SID's 50 stays.
TEST(WriteBackCallTest, ModUserDatCarriesTheCallsRedemptions) {
  ScratchDoor door;
  SetUpLists(door);
  door.WriteNodeFile("door32.sys",
                     "0\r\n-1\r\n38400\r\nSynchronet BBS for Linux  Version 3.22a\r\n17\r\n"
                     "Pat Caller\r\nPatty\r\n30\r\n60\r\n1\r\n7\r\n");
  door.WriteNodeFile("moduser.dat", "-999\r\n99\r\n\r\nZ\r\n");
  RunResult result = door.Run({"7", "/D:door32.sys"}, RedeemBoth());
  EXPECT_EQ(result.exit_code, 0);
  // $10: 100 credits, A1 A2; $25: 300 credits, level 100, A1-A3, B7 B8.
  EXPECT_EQ(door.ReadNodeFile("moduser.dat"), "400\r\n50\r\n\r\nABCOP\r\n\r\n\r\n\r\n\r\n");
  EXPECT_FALSE(door.NodeFileExists("MODUSER.DAT"));  // the board's own name kept
  std::string log = door.ReadDoorFile("VARO_07.LOG");
  EXPECT_EQ(Occurrences(log,
                        " <*> Subscription days not applied: DOOR32.SYS gives the board "
                        "no expiry date\r\n"),
            2u)
      << log;
  EXPECT_EQ(Occurrences(log,
                        " <!> Security level 100 not applied: Synchronet does not apply levels of "
                        "90 and above\r\n"),
            1u)
      << log;
}

// Under /U the record stays as it was, and so does everything the board reads back.
TEST(WriteBackCallTest, NothingUnderU) {
  ScratchDoor door;
  SetUpLists(door);
  std::string door_sys = DoorSys(52, "\n", CallerLines());
  door.WriteNodeFile("DOOR.SYS", door_sys);
  door.WriteNodeFile("DOOR32.SYS",
                     "0\r\n-1\r\n38400\r\nTest BBS\r\n17\r\nPat Caller\r\nPatty\r\n30\r\n60\r\n"
                     "1\r\n7\r\n");
  for (const char* drop : {"DOOR.SYS", "DOOR32.SYS"}) {
    RunResult result =
        door.Run({"7", std::string("/D:") + drop, "/U"}, {{"Hit <Enter> Key", "\r"},
                                                          {"Select [", "1"},
                                                          {"SID number or [Q]uit: ", "7654321\r"},
                                                          {"Hit any Key", " "},
                                                          {"Select [", "q"}});
    EXPECT_EQ(result.exit_code, 0) << drop;
    door.WriteDoorFile("ACTIVE10.DAT", "7654321\r\n");
  }
  EXPECT_EQ(door.ReadNodeFile("DOOR.SYS"), door_sys);
  EXPECT_FALSE(door.NodeFileExists("MODUSER.DAT"));
}

}  // namespace

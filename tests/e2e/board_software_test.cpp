// What the board named on DOOR32.SYS line 4 (or Synchronet's SBBSCTRL beside a DOOR.SYS)
// takes of an upgrade, and what the caller and the log are told where nothing takes it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"
#include "tests/e2e/redeem_checks.h"
#include "tests/support/door_sys_text.h"
#include "tests/support/occurrences.h"

namespace {

const std::string kValidated = "being updated as you read this.";
const std::string kLater = "the SysOp within the next 24 hours";

std::string Door32Of(const std::string& board, const std::string& caller = "Joe Caller",
                     const std::string& minutes = "120") {
  return "0\r\n4\r\n38400\r\n" + board + "\r\n2\r\n" + caller + "\r\njoecaller\r\n10\r\n" +
         minutes + "\r\n1\r\n1\r\n";
}

void SetUpLists(const ScratchDoor& door) {
  door.WriteDoorFile("VARORA.CFG", ExampleConfig());
  door.WriteDoorFile("ACTIVE10.DAT", "1234567\r\n7654321\r\n");
  door.WriteDoorFile("ACTIVE25.DAT", "2500001\r\n");
}

// A hook that records its environment, and ends with status.
std::string WriteHook(const ScratchDoor& door, int status) {
  door.WriteDoorFile("hook.sh", "#!/bin/sh\nenv >\"" + door.node_dir() + "hook.txt\"\nexit " +
                                    std::to_string(status) + "\n");
  ::chmod((door.door_dir() + "hook.sh").c_str(), 0755);
  return door.door_dir() + "hook.sh";
}

RunResult RedeemTen(const ScratchDoor& door, const std::string& drop_file,
                    const RunOptions& options = {}) {
  return door.Run({"7", "/D:" + door.node_dir() + drop_file}, redeem::Redeem("1", {"1234567"}),
                  options);
}

// Envy and ENiGMA 1/2 read nothing back: without a hook nothing takes the upgrade, so the
// SID is marked and registered and left to the sysop, as under /U; with a hook, its end is
// what the caller and the log are told.
TEST(BoardSoftwareTest, UpgradeThatReachesNoBoard) {
  struct Case {
    std::string name;
    int hook_status;  // -1: no hook
    std::string box;
  };
  const Case cases[] = {
      {"NoHook", -1, kLater},
      {"HookRuns", 0, kValidated},
      {"HookFails", 3, kLater},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDoor door;
    SetUpLists(door);
    door.WriteNodeFile("door32.sys", Door32Of("Envy 0.1-6c10b02"));
    RunOptions options;
    if (c.hook_status >= 0) options.env["VARORA_ON_REDEEM"] = WriteHook(door, c.hook_status);
    RunResult result = RedeemTen(door, "door32.sys", options);
    EXPECT_EQ(result.exit_code, 0);
    std::string screen = StripAnsi(result.screen);
    EXPECT_NE(screen.find(c.box), std::string::npos) << screen;
    EXPECT_FALSE(door.NodeFileExists("MODUSER.DAT"));
    EXPECT_EQ(door.ReadDoorFile("ACTIVE10.DAT"), " *USED*\r\n7654321\r\n");
    EXPECT_NE(door.ReadDoorFile("USED10.DAT").find("1234567 - Joe Caller on "), std::string::npos);
    std::string log = door.ReadDoorFile("VARO_07.LOG");
    EXPECT_EQ(log.find("written back"), std::string::npos) << log;
    EXPECT_NE(log.find(" <*> The call runs on DOOR32.SYS\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Reading EXITINFO.BBS"), std::string::npos) << log;
    bool nowhere = c.hook_status < 0;
    EXPECT_EQ(log.find(" <!> The upgrade for SID #1234567 reaches no board: no EXITINFO.BBS, a "
                       "board that reads nothing back (Envy 0.1-6c10b02) and no redemption "
                       "hook (VARORA_ON_REDEEM); the sysop applies it\r\n") != std::string::npos,
              nowhere)
        << log;
    EXPECT_EQ(log.find("has been UpDated"), std::string::npos) << log;  // there is no record
    if (c.hook_status == 0) {
      // The expiry of a DOOR32.SYS caller is not known: no new date, the days all the same.
      std::string hook = door.ReadNodeFile("hook.txt");
      EXPECT_NE(hook.find("\nVARORA_SUBDATE=\n"), std::string::npos) << hook;
      EXPECT_NE(hook.find("\nVARORA_DAYS=30\n"), std::string::npos) << hook;
    }
  }
}

// Synchronet ignores a level of 90 or more: a $10 (level 50) then a $25 SID (level 100)
// leave the caller at 50 in DOOR.SYS line 15 on a Synchronet call; another board's DOOR.SYS
// gets the last level.
TEST(BoardSoftwareTest, SynchronetLevelsInDoorSys) {
  for (bool synchronet : {true, false}) {
    SCOPED_TRACE(synchronet);
    ScratchDoor door;
    SetUpLists(door);
    door.WriteNodeFile(
        "DOOR.SYS",
        DoorSys(52, "\n",
                {{1, "COM1:"}, {10, "PAT CALLER"}, {15, "20"}, {19, "60"}, {25, "06/01/30"}}));
    RunOptions options;
    if (synchronet) options.env["SBBSCTRL"] = "/sbbs/ctrl";
    RunResult result = door.Run({"7", "/D:" + door.node_dir() + "DOOR.SYS"},
                                {{"Hit <Enter> Key", "\r"},
                                 {"Select [", "1"},
                                 {"SID number or [Q]uit: ", "1234567\r"},
                                 {"Hit any Key", " "},
                                 {"Select [", "2"},
                                 {"SID number or [Q]uit: ", "2500001\r"},
                                 {"Hit any Key", " "},
                                 {"Select [", "q"}},
                                options);
    EXPECT_EQ(result.exit_code, 0);
    std::string text = door.ReadNodeFile("DOOR.SYS");
    EXPECT_NE(text.find("\n" + std::string(synchronet ? "50" : "100") + "\nline 16\n"),
              std::string::npos)
        << text;
    std::string log = door.ReadDoorFile("VARO_07.LOG");
    EXPECT_EQ(Occurrences(log,
                          " <!> Security level 100 not applied: Synchronet does not apply "
                          "levels of 90 and above\r\n"),
              synchronet ? 1u : 0u)
        << log;
  }
}

// Synchronet writes an account without expiry as the day of time 0, 12/31/69 west of UTC
// and 01/01/70 east: the days do not apply and line 25 stays as it is.
TEST(BoardSoftwareTest, AccountWithoutExpiryKeepsIt) {
  for (const std::string never : {"12/31/69", "01/01/70"}) {
    SCOPED_TRACE(never);
    ScratchDoor door;
    SetUpLists(door);
    std::string before =
        DoorSys(52, "\n", {{1, "COM1:"}, {10, "PAT CALLER"}, {15, "20"}, {19, "60"}, {25, never}});
    door.WriteNodeFile("DOOR.SYS", before);
    RunOptions options;
    options.env["SBBSCTRL"] = "/sbbs/ctrl";
    options.env["VARORA_ON_REDEEM"] = WriteHook(door, 0);
    RunResult result = RedeemTen(door, "DOOR.SYS", options);
    EXPECT_EQ(result.exit_code, 0);
    std::string after = door.ReadNodeFile("DOOR.SYS");
    EXPECT_NE(after.find("\n" + never + "\n"), std::string::npos) << after;
    EXPECT_NE(after.find("\n50\nline 16\n"), std::string::npos) << after;
    std::string log = door.ReadDoorFile("VARO_07.LOG");
    EXPECT_NE(log.find(" <*> Subscription days not applied: the account of PAT CALLER has no "
                       "expiry\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(door.ReadNodeFile("hook.txt").find("\nVARORA_SUBDATE=\n"), std::string::npos);
  }
}

// A node directory holding another caller's EXITINFO.BBS (left by a door the board runs
// with DORINFO1.DEF): the record is used only when it names the drop file's caller.
TEST(BoardSoftwareTest, StaleRecordOfAnotherCaller) {
  struct Case {
    std::string name, real_name, alias;
    bool used;
  };
  const Case cases[] = {
      {"Another", "Alice Jones", "alice", false},
      {"TheCaller", "pat caller ", "patty", true},
      {"ByAlias", "Patricia Caller", "Pat Caller", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDoor door;
    SetUpLists(door);
    std::string record = RecordBytes(SampleRecord());  // PAT CALLER's
    door.WriteNodeFile("EXITINFO.BBS", record);
    door.WriteNodeFile("DOOR32.SYS", "0\n-1\n38400\nSynchronet BBS for Linux  Version 3.22a\n2\n" +
                                         c.real_name + "\n" + c.alias + "\n20\n60\n1\n7\n");
    RunResult result = RedeemTen(door, "DOOR32.SYS");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(door.ReadNodeFile("EXITINFO.BBS") == record, !c.used);
    std::string log = door.ReadDoorFile("VARO_07.LOG");
    EXPECT_EQ(log.find(" <*> Reading EXITINFO.BBS\r\n") != std::string::npos, c.used) << log;
    EXPECT_EQ(log.find(" <!> EXITINFO.BBS names PAT CALLER, not Alice Jones: left alone; the "
                       "call runs on DOOR32.SYS\r\n") != std::string::npos,
              !c.used)
        << log;
    EXPECT_EQ(log.find("has been UpDated") != std::string::npos, c.used) << log;
    if (!c.used) {
      // The upgrade starts from the drop file's level 20, not the record's.
      EXPECT_EQ(door.ReadNodeFile("MODUSER.DAT"), "100\r\n50\r\n\r\nAB\r\n\r\n\r\n\r\n\r\n");
    }
  }
}

// DOOR32.SYS line 9 is seconds or minutes by the board line 4 names, or as VARORA_TIME_UNITS
// says for a board the door does not know.
TEST(BoardSoftwareTest, TimeLeftInTheBoardsUnit) {
  struct Case {
    std::string board, left, units;
    int minutes;
  };
  const Case cases[] = {
      {"WWIV 5.7.2", "1200", "", 20},
      {"Synchronet BBS for Linux  Version 3.22a", "1441", "", 1440},
      {"My Board", "1441", "", 24},
      {"My Board", "1200", "seconds", 20},
      {"My Board", "2000", "minutes", 1440},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board + " " + c.left + " " + c.units);
    ScratchDoor door;
    SetUpLists(door);
    door.WriteDoorFile("VAROHELP.ASC", "Help with \x0bO minutes\x01");
    door.WriteNodeFile("door32.sys", Door32Of(c.board, "Joe Caller", c.left));
    RunOptions options;
    if (!c.units.empty()) options.env["VARORA_TIME_UNITS"] = c.units;
    RunResult result = door.Run(
        {"7", "/D:" + door.node_dir() + "door32.sys"},
        {{"Hit <Enter> Key", "\r"}, {"Select [", "h"}, {" minutes", "\r"}, {"Select [", "q"}},
        options);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(StripAnsi(result.screen).find("Help with " + std::to_string(c.minutes) + " minutes"),
              std::string::npos)
        << StripAnsi(result.screen);
  }
}

// Control bytes of the caller's name (ESC, NUL) are replaced the same way on the register,
// in the log and in the hook's environment.
TEST(BoardSoftwareTest, ControlBytesOfTheNameReplacedEverywhere) {
  ScratchDoor door;
  SetUpLists(door);
  door.WriteNodeFile(
      "DOOR.SYS",
      DoorSys(
          52, "\r\n",
          {{1, "COM1:"}, {10, std::string("PAT\x1b[2J CA\0LLER", 15)}, {15, "20"}, {19, "60"}}));
  RunOptions options;
  options.env["VARORA_ON_REDEEM"] = WriteHook(door, 0);
  RunResult result = RedeemTen(door, "DOOR.SYS", options);
  EXPECT_EQ(result.exit_code, 0);
  const std::string name = "PAT?[2J CA?LLER";
  EXPECT_NE(door.ReadDoorFile("USED10.DAT").find("1234567 - " + name + " on "), std::string::npos)
      << door.ReadDoorFile("USED10.DAT");
  std::string log = door.ReadDoorFile("VARO_07.LOG");
  EXPECT_NE(log.find(" <$> " + name + " used SID #1234567"), std::string::npos) << log;
  EXPECT_NE(door.ReadNodeFile("hook.txt").find("\nVARORA_CALLER=" + name + "\n"),
            std::string::npos);
  for (const std::string& file : {door.ReadDoorFile("USED10.DAT"), log})
    for (char c : file)
      EXPECT_TRUE(static_cast<unsigned char>(c) >= 32 || c == '\r' || c == '\n')
          << static_cast<int>(c);
}

}  // namespace

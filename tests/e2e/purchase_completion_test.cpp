// A purchase whose upgrade did not reach the board: a write-back the node directory refuses
// (the fault build), a hook that fails. The caller is told the sysop will apply it, the
// sysop finds it in varora --pending and --check, and the caller's next call finishes what
// is known not to have happened, once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/door_process.h"
#include "tests/e2e/shell_command.h"
#include "tests/support/door_sys_text.h"
#include "tests/support/occurrences.h"

namespace {

// The whole MODUSER.DAT expected after a $10 redemption on a DOOR32.SYS board. It is compared byte
// for byte, so the five blank lines and the CRLF endings count.
const std::string kModUser = "100\r\n50\r\n\r\nAB\r\n\r\n\r\n\r\n\r\n";

// A hook that counts its runs in the node directory and fails while the door directory
// holds BROKEN.
void SetUpCall(const ScratchDoor& door, bool door_sys) {
  // The tests call this again before each later call, which gives the list both SIDs back and
  // renews the drop file as a board would. The logs, the door's record of the purchase, runs.txt
  // and MODUSER.DAT are left alone, so a later call still finds what the earlier one left
  // unfinished.
  door.WriteDoorFile("VARORA.CFG", ExampleConfig());
  door.WriteDoorFile("ACTIVE10.DAT", "1234567\r\n7654321\r\n");
  door.WriteDoorFile("ACTIVE25.DAT", "");
  if (door_sys)
    door.WriteNodeFile("DOOR.SYS", DoorSys(52, "\r\n",
                                           {{1, "COM1:"},
                                            {10, "Pat Caller"},
                                            {15, "20"},
                                            {19, "60"},
                                            {20, "GR"},
                                            {25, "06/01/30"}}));
  else
    door.WriteNodeFile("DOOR32.SYS",
                       "0\n-1\n38400\nSynchronet BBS for Linux  Version 3.22a\n17\nPat Caller\n"
                       "Patty\n30\n60\n1\n7\n");
  // The check for BROKEN comes before the echo, so a failed run exits with 3 and leaves no line. A
  // run that works appends one, so a second run would show as a second line.
  door.WriteDoorFile("hook.sh",
                     "#!/bin/sh\n[ -e \"$(dirname \"$0\")/BROKEN\" ] && exit 3\n"
                     "echo \"$VARORA_SID $VARORA_CREDITS $VARORA_NODE\" >> \"$VARORA_RUNS\"\n");
  ::chmod((door.door_dir() + "hook.sh").c_str(), 0755);
}

std::string DropFile(bool door_sys) {
  return door_sys ? "DOOR.SYS" : "DOOR32.SYS";
}

// With redeem false the caller only enters and quits, so whatever the call finishes comes from an
// earlier purchase. The hook's two variables are set after env is copied and win over entries of
// the same name. The node number also decides which VARO_nn.LOG the call writes.
RunResult Call(const ScratchDoor& door, bool door_sys, bool redeem,
               const std::map<std::string, std::string>& env = {}, const std::string& node = "7") {
  RunOptions options;
  options.env = env;
  options.env["VARORA_ON_REDEEM"] = door.door_dir() + "hook.sh";
  options.env["VARORA_RUNS"] = door.node_dir() + "runs.txt";
  std::vector<ScriptStep> script = {{"Hit <Enter> Key", "\r"}};
  if (redeem)
    script.insert(
        script.end(),
        {{"Select [", "1"}, {"SID number or [Q]uit: ", "1234567\r"}, {"Hit any Key", " "}});
  script.push_back({"Select [", "q"});
  return door.Run({node, "/D:" + DropFile(door_sys)}, script, options);
}

// The exit status is 1 while a purchase is unfinished and 0, with nothing printed, when none is.
ShellResult Pending(const ScratchDoor& door) {
  return RunShellCommand(door.door_dir() + "varora", {"--pending", door.door_dir()},
                         door.node_dir());
}

// A missing file reads as empty, so "the hook never succeeded" can be compared like any other
// result.
std::string Runs(const ScratchDoor& door) {
  return door.NodeFileExists("runs.txt") ? door.ReadNodeFile("runs.txt") : "";
}

// The number of the first file-system call of an uninterrupted redemption that opens the
// write-back's scratch file, or (write) the first write after it.
std::string WriteBackCall(bool door_sys, bool write) {
  // The call is measured in a scratch door of its own, set up like the one under test, so that the
  // number found here names the same call there.
  ScratchDoor door;
  SetUpCall(door, door_sys);
  std::string trace = door.node_dir() + "../calls.trace";
  EXPECT_EQ(Call(door, door_sys, true, {{"VARORA_FAULT_TRACE", trace}}).exit_code, 0);
  std::ifstream in(trace);
  std::string number, name, path;
  bool opened = false;
  while (in >> number >> name >> path) {
    // The dot after DOOR.SYS matters: it matches the scratch file's longer name but not the door's
    // opening of DOOR.SYS itself to read it.
    if (!opened && name == "open" &&
        path.find(DropFile(door_sys) == "DOOR.SYS" ? "DOOR.SYS." : "MODUSER.DAT") !=
            std::string::npos)
      opened = true;
    // Without write, the open that was just found is returned at once. With it, the loop goes on
    // to the first write after that open.
    if (opened && (!write || name == "write")) return number;
  }
  ADD_FAILURE() << "no write-back in the trace";
  return "0";
}

// at_write chooses the call that fails: false refuses the open of the scratch file, true lets it
// open and fails the first write, as a full disk would. fault is the errno name that goes into
// VARORA_FAULT after the call's number.
struct RefusedWriteBack {
  const char* name;
  bool door_sys;
  const char* fault;
  bool at_write;
  friend void PrintTo(const RefusedWriteBack& c, std::ostream* out) { *out << c.name; }
};

class RefusedWriteBackTest : public ::testing::TestWithParam<RefusedWriteBack> {};

// Takes one purchase through three calls: the first redeems but cannot write back, the second
// finishes it without a new redemption, and the third must find nothing left to do.
TEST_P(RefusedWriteBackTest, IsToldListedAndDoneAtTheNextCall) {
  const RefusedWriteBack& c = GetParam();
  ScratchDoor door;
  SetUpCall(door, c.door_sys);
  std::string drop_before = door.ReadNodeFile(DropFile(c.door_sys));
  RunResult result =
      Call(door, c.door_sys, true,
           {{"VARORA_FAULT", WriteBackCall(c.door_sys, c.at_write) + ":" + c.fault}});
  EXPECT_EQ(result.exit_code, 0) << StripAnsi(result.screen);
  EXPECT_NE(StripAnsi(result.screen).find("the SysOp within the next 24 hours"), std::string::npos)
      << StripAnsi(result.screen);
  // The log and the pending list name the board's own file, even though the call that failed was
  // on the scratch file.
  std::string target = door.node_dir() + (c.door_sys ? "DOOR.SYS" : "MODUSER.DAT");
  std::string log = door.ReadDoorFile("VARO_07.LOG");
  EXPECT_NE(log.find(" <E> The upgrade for SID #1234567 could not be written back for the board "
                     "in " +
                     target + " (error "),
            std::string::npos)
      << log;
  // The hook still ran; the board's file is as it was.
  EXPECT_EQ(Runs(door), "1234567 100 7\n");
  EXPECT_FALSE(door.NodeFileExists("MODUSER.DAT"));
  EXPECT_EQ(door.ReadNodeFile(DropFile(c.door_sys)), drop_before);
  // The redemption stands although its write-back failed: the SID is marked and cannot be used
  // again.
  EXPECT_EQ(door.ReadDoorFile("ACTIVE10.DAT"), " *USED*\r\n7654321\r\n");

  ShellResult pending = Pending(door);
  EXPECT_EQ(pending.exit_code, 1);
  // The error number and its text depend on the fault, so the pattern leaves them open. The
  // write-back has to be the only step listed, since the hook did run.
  EXPECT_TRUE(std::regex_match(
      pending.out, std::regex("1234567\t10\tPat Caller\t\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\t"
                              "write-back \\(failed: " +
                              target +
                              ": error \\d+, [^;]+; done again at the caller's next "
                              "call\\)\n")))
      << pending.out;
  ShellResult check =
      RunShellCommand(door.door_dir() + "varora", {"--check", door.door_dir()}, door.node_dir());
  EXPECT_NE(check.out.find("SID 1234567 of Pat Caller on "), std::string::npos) << check.out;

  // The caller's next call, on another node, writes the upgrade back and runs no hook again.
  SetUpCall(door, c.door_sys);
  // The caller is the same but the node is not, so an unfinished purchase is not tied to the node
  // it was made on. Node 8 also has its own log, free of the first call's lines.
  result = Call(door, c.door_sys, false, {}, "8");
  EXPECT_EQ(result.exit_code, 0);
  log = door.ReadDoorFile("VARO_08.LOG");
  EXPECT_TRUE(std::regex_search(log, std::regex(" <\\*> Finishing the purchase of SID #1234567 of "
                                                "\\d\\d-\\d\\d-\\d\\d at [0-9:]{8}: the "
                                                "write-back\r\n")))
      << log;
  EXPECT_NE(log.find(" <*> The upgrade was written back for the board in " + target),
            std::string::npos);
  if (c.door_sys) {
    // Indexes 14 and 24 are the 15th and 25th lines, which SetUpCall wrote as 20 and 06/01/30, so
    // a changed value can only come from this call.
    std::vector<std::string> lines = SplitLines(door.ReadNodeFile("DOOR.SYS"));
    EXPECT_EQ(lines[14], "50");
    EXPECT_EQ(lines[24], "07/01/30");
  } else {
    EXPECT_EQ(door.ReadNodeFile("MODUSER.DAT"), kModUser);
  }
  EXPECT_EQ(Runs(door), "1234567 100 7\n");
  pending = Pending(door);
  EXPECT_EQ(pending.exit_code, 0);
  EXPECT_EQ(pending.out, "");

  // Done once: a third call leaves the board's file alone.
  SetUpCall(door, c.door_sys);
  // SetUpCall does not remove this file, so it is deleted here; if it is there after the third
  // call, that call wrote it.
  std::filesystem::remove(door.node_dir() + "MODUSER.DAT");
  drop_before = door.ReadNodeFile(DropFile(c.door_sys));
  EXPECT_EQ(Call(door, c.door_sys, false).exit_code, 0);
  EXPECT_EQ(Occurrences(door.ReadDoorFile("VARO_07.LOG"), "Finishing the purchase"), 0u);
  EXPECT_FALSE(door.NodeFileExists("MODUSER.DAT"));
  EXPECT_EQ(door.ReadNodeFile(DropFile(c.door_sys)), drop_before);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedWriteBackTest,
    ::testing::Values(RefusedWriteBack{"ModUserDatRefused", false, "EACCES", false},
                      RefusedWriteBack{"ModUserDatDiskFull", false, "ENOSPC", true},
                      RefusedWriteBack{"DoorSysRefused", true, "EACCES", false},
                      RefusedWriteBack{"DoorSysDiskFull", true, "ENOSPC", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A hook that failed runs again at the caller's next call, with the purchase's values; one
// cut short may have done its work and is only listed.
TEST(FailedHookTest, RunsAgainAtTheNextCallOnlyWhenNothingOfItHappened) {
  struct Case {
    const char* name;
    std::string broken_hook;  // what the hook script is while it fails
    std::string listed;
    bool again;
  };
  // An exit status tells that the hook ran to its own end and reported failure, so it is tried
  // again. A signal leaves open how far it got, so a second run could do the same work twice.
  const Case cases[] = {
      {"ExitStatus", "", "hook (failed: exit status 3; done again at the caller's next call)",
       true},
      {"Signal", "#!/bin/sh\nkill -9 $$\n", "hook (failed: signal 9)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDoor door;
    SetUpCall(door, false);
    std::string hook = door.ReadDoorFile("hook.sh");
    // An empty broken_hook keeps the normal script and lets BROKEN make it fail; otherwise the
    // script itself is replaced.
    if (c.broken_hook.empty())
      door.WriteDoorFile("BROKEN", "");
    else
      door.WriteDoorFile("hook.sh", c.broken_hook);
    RunResult result = Call(door, false, true);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(StripAnsi(result.screen).find("the SysOp within the next 24 hours"),
              std::string::npos);
    // The hook's failure does not hold back the write-back, which is complete after this first
    // call.
    EXPECT_EQ(door.ReadNodeFile("MODUSER.DAT"), kModUser);
    ShellResult pending = Pending(door);
    EXPECT_EQ(pending.exit_code, 1);
    EXPECT_TRUE(pending.out.ends_with("\t" + c.listed + "\n")) << pending.out;

    std::filesystem::remove(door.door_dir() + "BROKEN");
    door.WriteDoorFile("hook.sh", hook);
    SetUpCall(door, false);
    std::filesystem::remove(door.node_dir() + "MODUSER.DAT");
    EXPECT_EQ(Call(door, false, false, {}, "8").exit_code, 0);
    // The SID and the credits are those of the purchase, but the node is 8, the one whose call ran
    // the hook again.
    EXPECT_EQ(Runs(door), c.again ? "1234567 100 8\n" : "");
    EXPECT_FALSE(door.NodeFileExists("MODUSER.DAT"));  // the write-back had reached the board
    // The purchase cut short by a signal stays on the list after the next call, for the sysop to
    // settle.
    EXPECT_EQ(Pending(door).exit_code, c.again ? 0 : 1);
    EXPECT_EQ(Call(door, false, false).exit_code, 0);
    EXPECT_EQ(Runs(door), c.again ? "1234567 100 8\n" : "");
  }
}

// A script can tell the cases apart by status alone: 0 for nothing pending, 64 for wrong arguments
// and 66 for a directory that does not exist.
TEST(PendingCommandTest, StatusesForScripts) {
  ScratchDoor door;
  EXPECT_EQ(Pending(door).exit_code, 0);  // nothing sold yet
  ShellResult usage = RunShellCommand(door.door_dir() + "varora",
                                      {"--pending", door.door_dir(), "extra"}, door.node_dir());
  EXPECT_EQ(usage.exit_code, 64);
  EXPECT_NE(usage.err.find("usage: varora --check"), std::string::npos);
  ShellResult missing = RunShellCommand(
      door.door_dir() + "varora", {"--pending", door.door_dir() + "nowhere"}, door.node_dir());
  EXPECT_EQ(missing.exit_code, 66);
  EXPECT_NE(missing.err.find("nowhere"), std::string::npos);
}

}  // namespace

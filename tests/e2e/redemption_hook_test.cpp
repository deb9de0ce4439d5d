// The sysop's redemption hook: what it gets, and that nothing it does undoes the redemption
// or ends the call.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"
#include "tests/e2e/redeem_checks.h"
#include "toolkit/text/text.h"

namespace {

// A caller who chose a name to break a shell.
const std::string kName = R"(Pat $(touch PWNED) "Q" 'O'; `id`)";

// The drop file has eleven lines; the tests rely on the fifth (user record 17), the sixth (the
// name) and the last (node 7, hence VARO_07.LOG). No EXITINFO.BBS is written here, and the upgrade
// is checked through MODUSER.DAT instead. The SID that the tests redeem is the first line of the
// $10 list.
void SetUpCall(const ScratchDoor& door, const std::string& name = "Pat Caller") {
  door.WriteDoorFile("VARORA.CFG", ExampleConfig());
  door.WriteDoorFile("ACTIVE10.DAT", "1234567\r\n7654321\r\n");
  door.WriteDoorFile("ACTIVE25.DAT", "");
  door.WriteNodeFile("DOOR32.SYS", "0\n-1\n38400\nSynchronet BBS for Linux  Version 3.22a\n17\n" +
                                       name + "\nPatty\n30\n60\n1\n7\n");
}

// Returns the full path, ready for VARORA_ON_REDEEM. The mode is set by chmod after the file is
// written, so the umask does not alter it.
std::string WriteHook(const ScratchDoor& door, const std::string& name, const std::string& script,
                      mode_t mode = 0755) {
  door.WriteDoorFile(name, script);
  ::chmod((door.door_dir() + name).c_str(), mode);
  return door.door_dir() + name;
}

// The hook text goes into the variable unchanged, so a test can pass a bare name or a path with
// arguments after it.
RunResult RedeemWithHook(const ScratchDoor& door, const std::string& hook,
                         std::vector<std::string> args = {},
                         const std::string& timings = kNoPauses) {
  RunOptions options;
  options.env["VARORA_TIMINGS"] = timings;
  options.env["VARORA_ON_REDEEM"] = hook;
  options.env["VARORA_HOOK_OUTPUT"] = door.node_dir() + "hook.txt";
  // The node and the drop file go in front of the caller's switches: {"/Z"} becomes 7,
  // /D:DOOR32.SYS, /Z.
  args.insert(args.begin(), {"7", "/D:DOOR32.SYS"});
  return door.Run(args, redeem::Redeem("1", {"1234567"}), options);
}

std::string ReadSource(const std::string& relative) {
  // Binary mode keeps the script's bytes as they are. A file that cannot be opened gives an empty
  // string, not an error.
  std::ifstream in(std::string(VARORA_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The example hook of demo/ records what the door hands it; the caller's name arrives as
// the text it is, and nothing in it runs.
TEST(RedemptionHookTest, ExampleHookGetsTheRedemption) {
  ScratchDoor door;
  SetUpCall(door, kName);
  RunResult result =
      RedeemWithHook(door, WriteHook(door, "on_redeem.sh", ReadSource("demo/on_redeem.sh")));
  EXPECT_EQ(result.exit_code, 0);
  std::string recorded = door.ReadNodeFile("hook.txt");
  const std::string expected[] = {
      "VARORA_CALLER=" + kName,
      "VARORA_CREDITS=100",
      "VARORA_DAYS=30",
      "VARORA_DROPFILE=" + door.node_dir() + "DOOR32.SYS",
      "VARORA_FLAGS=AB",
      "VARORA_FLAGS_RA=12   ",
      "VARORA_GROUP=0",
      "VARORA_KIND=10",
      "VARORA_NODE=7",
      "VARORA_SECURITY=50",
      // DOOR32.SYS does not tell the caller's expiry: the new date is not known.
      "VARORA_SID=1234567",
      "VARORA_SUBDATE=",
      "VARORA_USER_RECORD=17",
  };
  // The newline on both sides makes this a whole-line match: "VARORA_NODE=7" is not satisfied by
  // 70, "VARORA_SUBDATE=" must really be empty, and the trailing blanks of VARORA_FLAGS_RA count.
  for (const std::string& line : expected)
    EXPECT_NE(recorded.find("\n" + line + "\n"), std::string::npos) << line << "\n" << recorded;
  // A command run from the name would create PWNED in its working directory, so both the node and
  // the door directory are searched.
  EXPECT_FALSE(door.NodeFileExists("PWNED"));
  EXPECT_FALSE(door.DoorFileExists("PWNED"));
  EXPECT_NE(door.ReadDoorFile("VARO_07.LOG").find(" <*> Redemption hook ran for SID #1234567\r\n"),
            std::string::npos);
}

// A board that ignores SIGCHLD hands the door that setting: the hook is waited for all the
// same, and its success is what the log says.
TEST(RedemptionHookTest, RunsUnderABoardThatIgnoresChildSignals) {
  ScratchDoor door;
  SetUpCall(door);
  std::string hook = WriteHook(door, "hook.sh", "#!/bin/sh\nexit 0\n");
  RunOptions options;
  options.env["VARORA_ON_REDEEM"] = hook;
  // An ignored SIGCHLD survives exec. The system then discards the status of a child that ends,
  // and a plain waitpid fails with ECHILD, so the hook's success could be taken for a failure.
  options.run_as = {"/usr/bin/env", "--ignore-signal=CHLD"};
  auto start = std::chrono::steady_clock::now();
  RunResult result = door.Run({"7", "/D:DOOR32.SYS"}, redeem::Redeem("1", {"1234567"}), options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  std::string log = door.ReadDoorFile("VARO_07.LOG");
  EXPECT_NE(log.find(" <*> Redemption hook ran for SID #1234567\r\n"), std::string::npos) << log;
}

// A caller who hangs up while a slow hook runs ends the call at once as a lost carrier; the
// hook goes on alone in its own group.
TEST(RedemptionHookTest, AHangUpEndsTheWaitForTheHook) {
  ScratchDoor door;
  SetUpCall(door);
  const std::string started = door.node_dir() + "hook-started";
  // The pid is written under another name and then moved, so once the file is visible its content
  // is complete. The exec makes sleep take over the shell's process, and the recorded pid stays
  // the right one.
  std::string hook = WriteHook(door, "hook.sh",
                               "#!/bin/sh\necho $$ >\"" + started + ".new\"\nmv \"" + started +
                                   ".new\" \"" + started + "\"\nexec sleep 20\n");
  RunOptions options;
  options.env["VARORA_ON_REDEEM"] = hook;
  // Polls for the hook's file at most 500 times, 10 ms apart, so about five seconds if the hook
  // does not start.
  auto hook_started = [&started] {
    for (int i = 0; i < 500 && ::access(started.c_str(), F_OK) != 0; ++i)
      ::usleep(10'000);
  };
  auto start = std::chrono::steady_clock::now();
  RunResult result = door.Run({"7", "/D:DOOR32.SYS"},
                              {{"Hit <Enter> Key", "\r"},
                               {"Select [", "1"},
                               {"SID number or [Q]uit: ", "1234567\r"},
                               {"Please wait...", "", SIGHUP, hook_started}},
                              options);
  auto took = std::chrono::steady_clock::now() - start;
  pid_t hook_pid = 0;
  std::ifstream(started) >> hook_pid;
  // The pid stays 0 if the file cannot be read, and the test must stop then: kill with pid 0
  // addresses the test's own process group, so the SIGKILL below would hit the test itself. Signal
  // 0 only asks whether the process exists; the negative pid addresses the hook's whole group.
  ASSERT_GT(hook_pid, 0);
  EXPECT_EQ(::kill(hook_pid, 0), 0) << "the hook goes on";
  ::kill(-hook_pid, SIGKILL);
  EXPECT_FALSE(result.timed_out);
  // The hook sleeps for 20 seconds, so an end within 15 shows that the door did not wait for it.
  EXPECT_LT(took, std::chrono::seconds(15));
  std::vector<std::string> log = frame::DoorLines(door, "VARO_07.LOG");
  // Guards the indices below: with fewer than three lines, size() - 3 would wrap around to a huge
  // value.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3],
            " <!> The caller hung up while the redemption hook ran for SID #1234567: it goes on "
            "alone up to its time limit");
  EXPECT_EQ(log[log.size() - 2], " <-> Carrier Lost.  User dropped carrier.");
  EXPECT_EQ(log[log.size() - 1], " <*> Closing VaroRA Door and exiting...");
  // The redemption stands.
  EXPECT_EQ(door.ReadDoorFile("ACTIVE10.DAT"), " *USED*\r\n7654321\r\n");
}

struct FailingHook {
  std::string name;
  std::string script;  // empty: no file at all
  mode_t mode;
  std::string reason;  // in the log line; empty: the hook ran
  bool debug_log = false;
  std::string timings = kNoPauses;
  std::string arguments = "";  // after the hook's path in VARORA_ON_REDEEM
  // GoogleTest finds this function by the argument's type and prints the case's name where it
  // would otherwise dump the bytes of the struct.
  friend void PrintTo(const FailingHook& hook, std::ostream* out) { *out << hook.name; }
};

class FailingHookTest : public ::testing::TestWithParam<FailingHook> {};

TEST_P(FailingHookTest, IsLoggedAndTheRedemptionStands) {
  const FailingHook& hook = GetParam();
  ScratchDoor door;
  SetUpCall(door);
  // "Relative" passes a bare name, yet the file is written below all the same, so the refusal
  // comes from the form of the path and not from a missing file. An empty script leaves the path
  // pointing at nothing.
  std::string path = hook.name == "Relative" ? "hook.sh"
                     : hook.script.empty()   ? door.door_dir() + "no-such-hook"
                                             : WriteHook(door, "hook.sh", hook.script, hook.mode);
  if (hook.name == "Relative") WriteHook(door, "hook.sh", hook.script);
  RunResult result = RedeemWithHook(
      door, path + hook.arguments,
      hook.debug_log ? std::vector<std::string>{"/Z"} : std::vector<std::string>{}, hook.timings);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(StripAnsi(result.screen).find("Thanks Pat, for using"), std::string::npos);
  std::string log = door.ReadDoorFile("VARO_07.LOG");
  std::string line = hook.reason.empty()
                         ? " <*> Redemption hook ran for SID #1234567\r\n"
                         : " <E> Redemption hook failed for SID #1234567 (" + hook.reason + ")\r\n";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(door.ReadDoorFile("ACTIVE10.DAT"), " *USED*\r\n7654321\r\n");
  // The same 100 credits, security 50 and flags AB that the hook is told of; whatever became of
  // the hook, they must have reached the board's file.
  EXPECT_EQ(door.ReadNodeFile("MODUSER.DAT"), "100\r\n50\r\n\r\nAB\r\n\r\n\r\n\r\n\r\n");
  if (hook.debug_log) {
    for (const auto& entry : std::filesystem::directory_iterator(door.door_dir())) {
      if (!entry.path().filename().string().starts_with("DEBUG")) continue;
      // The last 64 KiB of its output, not megabytes: the error at its end is there.
      EXPECT_LT(entry.file_size(), 256u * 1024u);
      // The hook prints 4,000,000 x, a line end and the 17 bytes of its last line, 4,000,018 in
      // all. Less the 65,536 that are kept, this leaves the 3,934,482 named in the note.
      std::string debug = door.ReadDoorFile(entry.path().filename().string());
      EXPECT_NE(debug.find("Redemption hook: xxxxxxxx"), std::string::npos);
      EXPECT_NE(debug.find("Redemption hook: (the first 3934482 bytes of its output are not "
                           "logged)"),
                std::string::npos);
      EXPECT_NE(debug.find("Redemption hook: error at the end\r\n"), std::string::npos);
    }
  }
}

// A case with an empty reason expects success, so the two that print megabytes check that much
// output, logged or not, does not make a hook fail. "NoInterpreterLine" is executable but is
// refused by exec itself, which does not fall back to a shell. "GivenWithArguments" has a valid
// script, but the path and " --verbose" together name no file. "Hangs" sleeps far beyond the limit
// of 1000 ms that its timings set.
INSTANTIATE_TEST_SUITE_P(
    Hooks, FailingHookTest,
    ::testing::Values(FailingHook{"NotExecutable", "#!/bin/sh\nexit 0\n", 0644, "not executable"},
                      FailingHook{"Missing", "", 0, "not found"},
                      FailingHook{"Relative", "#!/bin/sh\nexit 0\n", 0755, "not an absolute path"},
                      FailingHook{"ExitsNonZero", "#!/bin/sh\nexit 3\n", 0755, "exit status 3"},
                      FailingHook{"KilledBySignal", "#!/bin/sh\nkill -9 $$\n", 0755, "signal 9"},
                      FailingHook{"NoInterpreterLine", "exit 0\n", 0755,
                                  "not started: Exec format error: a hook script needs a #! line "
                                  "first"},
                      FailingHook{"GivenWithArguments", "#!/bin/sh\nexit 0\n", 0755,
                                  "not found: VARORA_ON_REDEEM names one program, with no "
                                  "arguments",
                                  false, kNoPauses, " --verbose"},
                      FailingHook{"PrintsMegabytes",
                                  "#!/bin/sh\nhead -c 4000000 /dev/zero | tr '\\0' x\necho\n"
                                  "echo error at the end\n",
                                  0755, "", true},
                      FailingHook{"PrintsMegabytesDiscarded",
                                  "#!/bin/sh\nhead -c 4000000 /dev/zero | tr '\\0' x\necho\n", 0755,
                                  ""},
                      // Killed at its limit (a second here), with what it started.
                      FailingHook{"Hangs", "#!/bin/sh\nsleep 300\n", 0755, "time-out", false,
                                  "pauses=0,hook-limit=1000"}),
    [](const auto& info) { return info.param.name; });

}  // namespace

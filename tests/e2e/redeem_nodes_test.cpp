// Redemptions that meet trouble beyond the caller: other nodes at the same moment, a disk
// that fills during the scan.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "tests/e2e/redeem_checks.h"
#include "tests/support/occurrences.h"

namespace {

using redeem::Redeem;

std::string SidNumber(int i) {
  return std::to_string(4000000 + i);
}

TEST(RedeemNodesTest, EightNodesRedeemingAtOnceAllSucceed) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  std::string list;
  for (int i = 0; i < 20000; ++i)
    list += SidNumber(i) + "\r\n";
  door.WriteDoorFile("ACTIVE10.DAT", list);
  std::vector<std::thread> nodes;
  std::vector<int> exit_codes(8, -1);
  for (int node = 1; node <= 8; ++node) {
    nodes.emplace_back([&door, &exit_codes, node] {
      RunResult result = door.Run({std::to_string(node)}, Redeem("1", {SidNumber(node * 2000)}));
      exit_codes[static_cast<std::size_t>(node - 1)] = result.exit_code;
    });
  }
  for (std::thread& node : nodes)
    node.join();

  std::string expected = list;
  for (int node = 1; node <= 8; ++node) {
    EXPECT_EQ(exit_codes[static_cast<std::size_t>(node - 1)], 0) << "node " << node;
    std::string sid = SidNumber(node * 2000);
    expected.replace(expected.find(sid), 7, " *USED*");
    EXPECT_EQ(Occurrences(door.ReadDoorFile("USED10.DAT"), " <$> " + sid + " - PAT CALLER on "),
              1u);
    std::string log = door.ReadDoorFile("VARO_0" + std::to_string(node) + ".LOG");
    EXPECT_EQ(Occurrences(log, " <$> PAT CALLER used SID #" + sid), 1u) << "node " << node;
  }
  EXPECT_TRUE(door.ReadDoorFile("ACTIVE10.DAT") == expected);
  EXPECT_TRUE(door.ReadDoorFile("USED10.DAT").starts_with(redeem::kRegisterHeader10));
  EXPECT_EQ(SplitLines(door.ReadDoorFile("USED10.DAT")).size(), 4u + 8u);
}

// The number of the file-system call, as the fault-injecting build counts them, that ends
// the first run of the calls named (call and the end of its path; an empty end for any).
long CallNumber(const std::string& trace,
                const std::vector<std::pair<std::string, std::string>>& calls) {
  std::istringstream lines(trace);
  std::string line;
  std::size_t next = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    long number = 0;
    std::string call, path;
    fields >> number >> call >> path;
    if (call == calls[next].first && path.ends_with(calls[next].second) && ++next == calls.size())
      return number;
  }
  return 0;
}

// Runs the script once on the fault-injecting build with a trace, and gives the number of
// the call found there.
long TracedCallNumber(const std::string& list, const std::vector<ScriptStep>& script,
                      const std::vector<std::pair<std::string, std::string>>& calls) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  door.WriteDoorFile("ACTIVE10.DAT", list);
  RunOptions traced;
  traced.env["VARORA_FAULT_TRACE"] = door.door_dir() + "trace.txt";
  EXPECT_EQ(door.Run({"1"}, script, traced).exit_code, 0);
  return CallNumber(door.ReadDoorFile("trace.txt"), calls);
}

TEST(RedeemNodesTest, FailedWriteDuringTheScanLeavesTheListAsItWas) {
  // Lines with a blank before the SID: the list is copied, not marked in place.
  std::string list;
  for (int i = 0; i < 30000; ++i)
    list += " " + SidNumber(i) + "\n";
  std::vector<ScriptStep> script = Redeem("1", {SidNumber(29000)});
  long fault_at = TracedCallNumber(list, script, {{"open", "/TEMP.10"}, {"write", ""}});
  ASSERT_GT(fault_at, 0);
  for (const char* error : {"ENOSPC", "EIO"}) {
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    door.WriteDoorFile("ACTIVE10.DAT", list);
    RunOptions faulty;
    faulty.env["VARORA_FAULT"] = std::to_string(fault_at) + ":" + error;
    RunResult result = door.Run({"1"}, script, faulty);
    EXPECT_EQ(result.exit_code, 101) << error;
    EXPECT_TRUE(door.ReadDoorFile("ACTIVE10.DAT") == list) << error;
    EXPECT_EQ(Occurrences(door.ReadDoorFile("USED10.DAT"), " <$> "), 0u) << error;
    EXPECT_EQ(Occurrences(door.ReadDoorFile("VARO_01.LOG"), " used SID #"), 0u) << error;
    EXPECT_NE(door.ReadDoorFile("VARRA01.ERR").find("Error : 101 "), std::string::npos) << error;
    EXPECT_TRUE(door.ReadNodeFile("EXITINFO.BBS") == RecordBytes(SampleRecord())) << error;
  }
}

TEST(RedeemNodesTest, ListGoneWhenTheScanBeginsIsTheMissingList) {
  const std::string list = "4000001\r\n4000002\r\n";
  std::vector<ScriptStep> script = Redeem("1", {"4000002"});
  // The scan's open of the list, under the lock taken the second time.
  long open_at = TracedCallNumber(
      list, script, {{"open", "/SID10.LCK"}, {"open", "/SID10.LCK"}, {"open", "/ACTIVE10.DAT"}});
  ASSERT_GT(open_at, 0);
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  door.WriteDoorFile("ACTIVE10.DAT", list);
  RunOptions gone;
  gone.env["VARORA_FAULT"] = std::to_string(open_at) + ":ENOENT";
  RunResult result = door.Run({"1"}, {script[0], script[1], script[2], {"Hit any Key", " "}}, gone);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(StripAnsi(result.screen).find("numbers is missing."), std::string::npos);
  std::vector<std::string> log = redeem::LogAfterMenu(door, "VARO_01.LOG");
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[1], " <E> ACTIVE10.DAT ($10 SID List) is missing!");
  EXPECT_FALSE(door.DoorFileExists("VARRA01.ERR"));
  EXPECT_FALSE(door.DoorFileExists("TEMP.10"));
  EXPECT_EQ(door.ReadDoorFile("ACTIVE10.DAT"), list);
  EXPECT_EQ(Occurrences(door.ReadDoorFile("USED10.DAT"), " <$> "), 0u);
}

// Another node's lock held by the test: the wait for it watches the call and gives up in
// the end, leaving the list as it was. A hang-up ends the program's full wait at once; the
// wait that runs out runs with a short limit.
TEST(RedeemNodesTest, WaitForAListLockWatchesTheCallAndEnds) {
  struct Case {
    const char* what;
    InputEnd input_end;
    int signal;  // sent while the door waits
    const char* timings;
    int exit_code;
    std::string last_log;
  };
  const Case cases[] = {
      {"hang-up signal", InputEnd::kKeepOpenUntilExit, SIGHUP, kNoPauses, 0,
       " <*> Closing VaroRA Door and exiting..."},
      {"caller gone", InputEnd::kHangUp, 0, kNoPauses, 0,
       " <*> Closing VaroRA Door and exiting..."},
      {"held for good", InputEnd::kKeepOpenUntilExit, 0, "pauses=0,list-lock-wait=2000", 5,
       " <E> SID10.LCK is held by another node: gave up after 2 seconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    const std::string list = "1000001\r\n1000002\r\n";
    door.WriteDoorFile("ACTIVE10.DAT", list);
    door.WriteDoorFile("SID10.LCK", "");
    int held = ::open((door.door_dir() + "SID10.LCK").c_str(), O_RDONLY | O_CLOEXEC);
    RunOptions options;
    options.input_end = c.input_end;
    options.env["VARORA_TIMINGS"] = c.timings;
    // Another node takes the lock while the caller types the SID.
    std::vector<ScriptStep> script = {
        {"Hit <Enter> Key", "\r"},
        {"Select [", "1"},
        {"SID number or [Q]uit: ", "1000001\r", 0, [held] { ::flock(held, LOCK_EX); }}};
    if (c.signal) script.push_back({"Please wait...", "", c.signal});
    RunResult result = door.Run({"1"}, script, options);
    ::close(held);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, c.exit_code);
    std::vector<std::string> log = frame::DoorLines(door, "VARO_01.LOG");
    ASSERT_GE(log.size(), 2u);
    if (c.exit_code == 0) {
      EXPECT_EQ(log.back(), c.last_log);
    } else {
      // The door's own line as it was, then the failure's file, operation and reason.
      EXPECT_EQ(log[log.size() - 2], c.last_log);
      EXPECT_EQ(log.back(),
                " <E> " + door.door_dir() + "SID10.LCK: lock: Resource temporarily unavailable");
    }
    EXPECT_EQ(door.ReadDoorFile("ACTIVE10.DAT"), list);
    EXPECT_EQ(Occurrences(door.ReadDoorFile("USED10.DAT"), " <$> "), 0u);
  }
}

// A long list, almost used up, in which another node marks an entry while this one waits
// for the lock: the low-list count is what the list holds once both marks are in.
TEST(RedeemNodesTest, LowCountOfALongListCountsAnotherNodesMark) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  std::string list;
  for (int i = 0; i < 8000; ++i)
    list += " *USED*\r\n";
  const std::size_t other_node_entry = list.size() + 9;  // the second of the active ones
  for (int i = 1; i <= 10; ++i)
    list += std::to_string(1000000 + i) + "\r\n";
  door.WriteDoorFile("ACTIVE10.DAT", list);
  door.WriteDoorFile("SID10.LCK", "");
  int held = ::open((door.door_dir() + "SID10.LCK").c_str(), O_RDONLY | O_CLOEXEC);
  std::string active_path = door.door_dir() + "ACTIVE10.DAT";
  std::vector<ScriptStep> script = redeem::Redeem("1", {"1000001"});
  script[2].action = [held] { ::flock(held, LOCK_EX); };
  // Once the door has passed over the list and waits, the other node marks its SID.
  script.insert(script.begin() + 3,
                {"Please wait...", "", 0, [held, active_path, other_node_entry] {
                   std::this_thread::sleep_for(std::chrono::milliseconds(500));
                   int list_fd = ::open(active_path.c_str(), O_WRONLY | O_CLOEXEC);
                   ASSERT_EQ(::pwrite(list_fd, " *USED*", 7, other_node_entry), 7);
                   ::close(list_fd);
                   ::flock(held, LOCK_UN);
                 }});
  RunResult result = door.Run({"1"}, script);
  ::close(held);
  EXPECT_EQ(result.exit_code, 0);
  std::vector<std::string> log = redeem::LogAfterMenu(door, "VARO_01.LOG");
  EXPECT_NE(std::find(log.begin(), log.end(), " <*> The $10 SID list contains 8 numbers!"),
            log.end());
}

}  // namespace

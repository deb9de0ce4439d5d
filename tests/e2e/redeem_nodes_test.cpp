// Redemptions that meet trouble beyond the caller: other nodes at the same moment, a disk
// that fills during the scan.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "tests/e2e/redeem_checks.h"

namespace {

using frame::Count;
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
    EXPECT_EQ(Count(door.ReadDoorFile("USED10.DAT"), " <$> " + sid + " - PAT CALLER on "), 1u);
    std::string log = door.ReadDoorFile("VARO_0" + std::to_string(node) + ".LOG");
    EXPECT_EQ(Count(log, " <$> PAT CALLER used SID #" + sid), 1u) << "node " << node;
  }
  EXPECT_TRUE(door.ReadDoorFile("ACTIVE10.DAT") == expected);
  EXPECT_TRUE(door.ReadDoorFile("USED10.DAT").starts_with(redeem::kRegisterHeader10));
  EXPECT_EQ(SplitLines(door.ReadDoorFile("USED10.DAT")).size(), 4u + 8u);
}

// The number of the file-system call that writes the first block of the scratch copy, as
// the fault-injecting build counts them.
long FirstScratchWrite(const std::string& trace) {
  std::istringstream lines(trace);
  std::string line;
  bool opened = false;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    long number = 0;
    std::string call, path;
    fields >> number >> call >> path;
    if (call == "open") opened = path.ends_with("/TEMP.10");
    if (opened && call == "write") return number;
  }
  return 0;
}

TEST(RedeemNodesTest, FailedWriteDuringTheScanLeavesTheListAsItWas) {
  std::string list;
  for (int i = 0; i < 30000; ++i)
    list += SidNumber(i) + "\r\n";
  std::vector<ScriptStep> script = Redeem("1", {SidNumber(29000)});
  long fault_at = 0;
  {
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    door.WriteDoorFile("ACTIVE10.DAT", list);
    RunOptions traced;
    traced.program = "varora-faulty";
    traced.env["VARORA_FAULT_TRACE"] = door.door_dir() + "trace.txt";
    ASSERT_EQ(door.Run({"1"}, script, traced).exit_code, 0);
    fault_at = FirstScratchWrite(door.ReadDoorFile("trace.txt"));
    ASSERT_GT(fault_at, 0);
  }
  for (const char* error : {"ENOSPC", "EIO"}) {
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    door.WriteDoorFile("ACTIVE10.DAT", list);
    RunOptions faulty;
    faulty.program = "varora-faulty";
    faulty.env["VARORA_FAULT"] = std::to_string(fault_at) + ":" + error;
    RunResult result = door.Run({"1"}, script, faulty);
    EXPECT_EQ(result.exit_code, 101) << error;
    EXPECT_TRUE(door.ReadDoorFile("ACTIVE10.DAT") == list) << error;
    EXPECT_EQ(Count(door.ReadDoorFile("USED10.DAT"), " <$> "), 0u) << error;
    EXPECT_EQ(Count(door.ReadDoorFile("VARO_01.LOG"), " used SID #"), 0u) << error;
    EXPECT_NE(door.ReadDoorFile("VARRA01.ERR").find("Error : 101 "), std::string::npos) << error;
    EXPECT_TRUE(door.ReadNodeFile("EXITINFO.BBS") == RecordBytes(SampleRecord())) << error;
  }
}

}  // namespace

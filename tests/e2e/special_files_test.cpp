// Files that are not what the door expects in their place: a FIFO or a device where a
// drop file, the caller record, the settings, a list or a help file should be, and a
// symbolic link planted where the door writes. None may hang the door or stream to the
// caller without end, and no write may pass through the link to the file behind it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/redeem_checks.h"

namespace {

using redeem::Redeem;

enum class Dir { kDoor, kNode };
enum class Plant { kFifo, kDevZero, kLinkToVictim };

struct SpecialFileCase {
  const char* name;
  Dir dir;
  const char* file;
  Plant plant;
  std::vector<ScriptStep> script;
};

void PrintTo(const SpecialFileCase& c, std::ostream* out) {
  *out << c.name;
}

class SpecialFileTest : public ::testing::TestWithParam<SpecialFileCase> {};

TEST_P(SpecialFileTest, IsRefusedWithoutHangingOrWritingThroughIt) {
  const SpecialFileCase& c = GetParam();
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  door.WriteDoorFile("ACTIVE10.DAT", "7654321\r\n");
  door.WriteDoorFile("VAROHELP.ASC", "Help\r\n");
  std::string path = (c.dir == Dir::kDoor ? door.door_dir() : door.node_dir()) + c.file;
  std::filesystem::remove(path);
  std::string victim = door.door_dir() + "victim.txt";
  const std::string victim_bytes = "the BBS user's private file\n";
  door.WriteDoorFile("victim.txt", victim_bytes);
  switch (c.plant) {
    case Plant::kFifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case Plant::kDevZero:
      ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
      break;
    case Plant::kLinkToVictim:
      ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
      break;
  }
  RunOptions options;
  options.input_end = InputEnd::kHangUp;
  options.timeout = std::chrono::seconds(30);
  RunResult result = door.Run({"1"}, c.script, options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_LT(result.screen.size(), 100000u);
  EXPECT_EQ(door.ReadDoorFile("victim.txt"), victim_bytes);
  // A refused file is named in the error log.
  if (c.plant != Plant::kDevZero || std::string(c.file) != "VAROHELP.ASC") {
    EXPECT_NE(door.ReadDoorFile("VARRA01.ERR").find("Error"), std::string::npos)
        << StripAnsi(result.screen);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpecialFileTest,
    ::testing::Values(SpecialFileCase{"DorinfoFifo", Dir::kNode, "DORINFO1.DEF", Plant::kFifo, {}},
                      SpecialFileCase{"ExitInfoFifo", Dir::kNode, "EXITINFO.BBS", Plant::kFifo, {}},
                      SpecialFileCase{"ConfigurationFifo",
                                      Dir::kDoor,
                                      "VARORA.CFG",
                                      Plant::kFifo,
                                      {{"Hit <Enter> Key", "\r"}}},
                      SpecialFileCase{"ActiveListDevZero", Dir::kDoor, "ACTIVE10.DAT",
                                      Plant::kDevZero, Redeem("1", {"7654321"})},
                      SpecialFileCase{"HelpFileDevZero",
                                      Dir::kDoor,
                                      "VAROHELP.ASC",
                                      Plant::kDevZero,
                                      {{"Hit <Enter> Key", "\r"}, {"Select [", "h"}}},
                      SpecialFileCase{
                          "ActivityLogLinked", Dir::kDoor, "VARO_01.LOG", Plant::kLinkToVictim, {}},
                      SpecialFileCase{"RegisterLinked", Dir::kDoor, "USED10.DAT",
                                      Plant::kLinkToVictim, Redeem("1", {"7654321"})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

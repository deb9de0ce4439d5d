// The installed demo's run-demo from a directory with a long path, as a TMPDIR or a
// checkout deep in a home directory gives: the redeemed SID still posts its messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/door_process.h"

namespace {

namespace fs = std::filesystem;

TEST(DemoRunTest, WorksFromALongPath) {
  ScratchDoor door;
  // Each part alone is longer than what VARORA.CFG reads of a line.
  const std::string deep = std::string(40, 'd') + "/" + std::string(40, 'e') + "/";
  const std::string demo = door.door_dir() + deep + "share/varora/demo/";
  fs::create_directories(demo + "node");
  for (const auto& entry : fs::directory_iterator(std::string(VARORA_SOURCE_DIR) + "/demo"))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), demo + entry.path().filename().string());
  fs::copy_file(fs::path(VARORA_BINARY).parent_path() / "demo/node/EXITINFO.BBS",
                demo + "node/EXITINFO.BBS");
  const std::string tmp = door.door_dir() + deep + "tmp/";
  fs::create_directories(tmp);

  RunOptions options;
  options.env["TMPDIR"] = tmp;
  options.env["RA"] = "";
  options.run_as = {"/bin/bash", demo + "run-demo"};  // run-demo PROGRAM
  RunResult result = door.Run({},
                              {{"Press Enter to start.", "\n"},
                               {"Hit <Enter> Key", "\r"},
                               {"Select [", "1"},
                               {"SID number or [Q]uit: ", "1000000\r"},
                               {"Hit any Key", " "},
                               {"Select [", "q"}},
                              options);
  EXPECT_EQ(result.exit_code, 0) << result.screen;
  // run-demo's copy: varora-demo-<user>, the only entry there.
  ASSERT_FALSE(fs::is_empty(tmp));
  const std::string run = deep + "tmp/" + fs::directory_iterator(tmp)->path().filename().string();
  std::string log = door.ReadDoorFile(run + "/door/VARO_01.LOG");
  EXPECT_NE(log.find("used SID #1000000"), std::string::npos) << log;
  EXPECT_EQ(log.find("Could not post"), std::string::npos) << log;
  EXPECT_GT(fs::file_size(door.door_dir() + run + "/msgbase/MSGHDR.BBS"), 0u) << log;
}

}  // namespace

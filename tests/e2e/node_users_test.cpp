// The files a run creates and replaces, as a board with a Unix user for each node in one
// shared group needs them: created with the umask's mode, replaced with their own mode and
// group, so that every node goes on using them.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/e2e/redeem_checks.h"
#include "tests/support/occurrences.h"

namespace {

namespace fs = std::filesystem;
using redeem::Redeem;

// Numeric ids: setpriv needs no accounts for them.
constexpr uid_t kFirstNodeUser = 40001;
constexpr uid_t kSecondNodeUser = 40002;
constexpr gid_t kBoardGroup = 40100;
constexpr gid_t kListGroup = 40200;

struct stat StatOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info;
}

mode_t ModeOf(const std::string& path) {
  return StatOf(path).st_mode & 07777;
}

TEST(FileModesTest, CreatedFilesFollowTheUmask) {
  for (int umask : {022, 002, 077}) {
    SCOPED_TRACE(umask);
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    door.WriteDoorFile("ACTIVE10.DAT", "1000001\r\n");
    RunOptions options;
    options.umask = umask;
    EXPECT_EQ(door.Run({"1"}, Redeem("1", {"1000001"}), options).exit_code, 0);
    for (const char* created : {"USED10.DAT", "SID10.LCK", "VARO_01.LOG"})
      EXPECT_EQ(ModeOf(door.door_dir() + created), 0666 & ~umask) << created;
  }
}

class NodeUsersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
      GTEST_SKIP() << "runs nodes as other users: needs root and setpriv";
    door_.SetUpCall(SampleRecord());
    // The board's directories: the door's the group may write, the node's anyone.
    ::chmod(fs::path(door_.door_dir()).parent_path().parent_path().c_str(), 0755);
    ::chown(door_.door_dir().c_str(), 0, kBoardGroup);
    ::chmod(door_.door_dir().c_str(), 0775);
    ::chmod(door_.node_dir().c_str(), 0777);
    for (const auto& entry : fs::directory_iterator(door_.node_dir()))
      ::chmod(entry.path().c_str(), 0666);
  }

  // A list of the door directory as the sysop leaves it: the group's to read and write.
  void WriteList(const std::string& name, const std::string& contents, gid_t group) const {
    door_.WriteDoorFile(name, contents);
    ::chown((door_.door_dir() + name).c_str(), 0, group);
    ::chmod((door_.door_dir() + name).c_str(), 0664);
  }

  // The door run on node as user, the board's group its own, in more groups when given,
  // with the board's umask 002.
  RunResult RunAs(uid_t user, const std::string& node, const std::string& sid,
                  const std::string& groups = "") const {
    RunOptions options;
    options.run_as = {"/usr/bin/setpriv", "--reuid=" + std::to_string(user),
                      "--regid=" + std::to_string(kBoardGroup),
                      groups.empty() ? "--clear-groups" : "--groups=" + groups, "--"};
    options.umask = 002;
    return door_.Run({node}, Redeem("1", {sid}), options);
  }

  ScratchDoor door_;
};

TEST_F(NodeUsersTest, TwoUsersOfOneGroupRedeemInTurn) {
  WriteList("ACTIVE10.DAT", "1000001\r\n1000002\r\n", kBoardGroup);
  EXPECT_EQ(RunAs(kFirstNodeUser, "1", "1000001").exit_code, 0);
  EXPECT_EQ(RunAs(kSecondNodeUser, "2", "1000002").exit_code, 0);
  EXPECT_EQ(door_.ReadDoorFile("ACTIVE10.DAT"), " *USED*\r\n *USED*\r\n");
  EXPECT_EQ(Occurrences(door_.ReadDoorFile("USED10.DAT"), " <$> "), 2u);
  for (const char* file : {"USED10.DAT", "SID10.LCK", "VARO_01.LOG", "ACTIVE10.DAT"}) {
    EXPECT_EQ(ModeOf(door_.door_dir() + file), 0664u) << file;
    EXPECT_EQ(StatOf(door_.door_dir() + file).st_gid, kBoardGroup) << file;
  }
}

TEST_F(NodeUsersTest, ReplacedListKeepsItsGroup) {
  struct Case {
    const char* what;
    std::string groups;  // the writer's groups beside the board's
    gid_t group_after;
    std::size_t notes;
  };
  const Case cases[] = {
      {"writer in the list's group", std::to_string(kListGroup), kListGroup, 0},
      {"writer outside it", "", kBoardGroup, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(door_.door_dir() + "VARO_01.LOG");
    // The SID with a blank before it: the redemption writes the list anew.
    WriteList("ACTIVE10.DAT", " 1000001\n1000002\n", kListGroup);
    EXPECT_EQ(RunAs(kFirstNodeUser, "1", "1000001", c.groups).exit_code, 0);
    std::string list = door_.door_dir() + "ACTIVE10.DAT";
    EXPECT_EQ(door_.ReadDoorFile("ACTIVE10.DAT"), " *USED*\n1000002\n");
    EXPECT_EQ(ModeOf(list), 0664u);
    EXPECT_EQ(StatOf(list).st_gid, c.group_after);
    EXPECT_EQ(Occurrences(door_.ReadDoorFile("VARO_01.LOG"), "of " + list + " not kept"), c.notes);
  }
}

}  // namespace

/*
 * Checks how the door's home directory is chosen and which directories count as places for
 * programs. The table shows the order: the environment value, then the directory in the program's
 * path, then a search of PATH, and last the working directory. Each result ends in one slash.
 */
#include "toolkit/os/home_dir.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(HomeDirTest, FromTheEnvironmentOrTheProgramPath) {
  ScratchDir scratch;
  // The scratch path ends in a slash, so parent_path only strips that and still names the scratch
  // directory itself.
  fs::path root = fs::path(scratch.path()).parent_path();
  fs::create_directories(root / "bin");
  fs::create_directories(root / "doors" / "sid");
  { std::ofstream(root / "bin" / "varora") << "#!"; }
  // Sets the execute bit, which a command found through PATH needs.
  fs::permissions(root / "bin" / "varora", fs::perms::owner_all);
  fs::create_directory_symlink(root / "doors" / "sid", root / "linked");
  std::string r = root.string();
  // The first entry does not exist, so the search has to go on to the second.
  std::string path = "/nonexistent:" + r + "/bin";

  struct Case {
    const char* varora_dir;
    std::string program;
    std::string expected;
  };
  // An empty variable counts as unset, and a relative one is joined to the working directory.
  // "../doors/sid/varora" from r/cwd gives r/doors/sid/, though r/cwd is never created on disk.
  const Case cases[] = {
      {"/srv/varora", "/x/varora", "/srv/varora/"},
      {"/srv/varora/", "/x/varora", "/srv/varora/"},
      {"door", "/x/varora", r + "/cwd/door/"},
      {"", "/x/MixedCase/varora", "/x/MixedCase/"},
      {nullptr, "./varora", r + "/cwd/"},
      {nullptr, "../doors/sid/varora", r + "/doors/sid/"},
      {nullptr, r + "/linked/varora", r + "/linked/"},  // the link, not its target
      {nullptr, "varora", r + "/bin/"},                 // found on PATH
      {nullptr, "nowhere", r + "/cwd/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindHomeDir(c.varora_dir, c.program, path.c_str(), r + "/cwd"), c.expected)
        << c.program;
}

TEST(HomeDirTest, DirectoriesOfPrograms) {
  for (const char* dir : {"/usr/bin/", "/usr/bin", "/bin/", "/usr/local/bin/", "/usr/sbin/"})
    EXPECT_TRUE(IsProgramDirectory(dir)) << dir;
  // The process id keeps test runs at the same time out of each other's directory.
  fs::path door = fs::temp_directory_path() / ("varora-door-" + std::to_string(::getpid()));
  fs::create_directories(door);
  EXPECT_FALSE(IsProgramDirectory(door.string() + "/"));
  // The superuser may write anywhere; for anyone else a read-only directory is no door's.
  if (::geteuid() != 0) {
    fs::permissions(door, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(IsProgramDirectory(door.string() + "/"));
    fs::permissions(door, fs::perms::owner_all);
  }
  fs::remove_all(door);
}

}  // namespace

// The example hooks for the boards that read nothing back, run by the real door after a
// redemption: what each gives the board's user base, and that a caller's name never
// reaches a command.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"

namespace {

namespace fs = std::filesystem;

const std::string kName = R"(Pat $(touch PWNED) "Q" 'O'; `id`)";

// A DOOR32.SYS call of user number 17, with the board's hook from demo/.
std::string SetUpCall(const ScratchDoor& door, const std::string& hook) {
  door.WriteDoorFile("VARORA.CFG", ExampleConfig());
  door.WriteDoorFile("ACTIVE10.DAT", "1234567\r\n");
  door.WriteDoorFile("ACTIVE25.DAT", "2345678\r\n");
  door.WriteNodeFile("door32.sys", "2\r\n-1\r\n115200\r\nTest BBS\r\n17\r\n" + kName +
                                       "\r\nPatty\r\n30\r\n546\r\n1\r\n7\r\n");
  fs::copy_file(std::string(VARORA_SOURCE_DIR) + "/demo/" + hook, door.door_dir() + hook);
  return door.door_dir() + hook;
}

// Redeems the SID of the menu's choice ("1": $10, "2": $25).
RunResult Redeem(const ScratchDoor& door, const std::string& choice, const std::string& sid,
                 const std::map<std::string, std::string>& env) {
  RunOptions options;
  options.env = env;
  return door.Run({"7", "/D:door32.sys"},
                  {{"Hit <Enter> Key", "\r"},
                   {"Select [", choice},
                   {"SID number or [Q]uit: ", sid + "\r"},
                   {"Hit any Key", " "},
                   {"Select [", "q"}},
                  options);
}

void ExpectNothingRan(const ScratchDoor& door) {
  EXPECT_FALSE(door.NodeFileExists("PWNED"));
  EXPECT_FALSE(door.DoorFileExists("PWNED"));
}

std::string Sqlite(const std::string& database, const std::string& statements) {
  std::string command = "sqlite3 '" + database + "' \"" + statements + "\"";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe))
    out += buffer;
  ::pclose(pipe);
  return out;
}

// ENiGMA 1/2: oputil.js gives the kind's group to the user's number; the stub records what
// it was asked, run by a stub node first on PATH, as the board's node would run it.
TEST(BoardHooksTest, EnigmaHookGivesTheKindsGroupByUserNumber) {
  ScratchDoor door;
  std::string hook = SetUpCall(door, "enigma_on_redeem.sh");
  std::string board = door.door_dir() + "enigma/";
  fs::create_directories(board + "bin");
  door.WriteDoorFile("enigma/bin/node", "#!/bin/sh\nexec /bin/sh \"$@\"\n");
  door.WriteDoorFile("enigma/oputil.js", "printf '%s\\n' \"$@\" >>oputil.args\n");
  fs::permissions(board + "bin/node", fs::perms::owner_all);

  std::map<std::string, std::string> env = {{"VARORA_ON_REDEEM", hook},
                                            {"ENIGMA_DIR", board},
                                            {"HOME", ""},
                                            {"PATH", board + "bin:/usr/bin:/bin"}};
  EXPECT_EQ(Redeem(door, "1", "1234567", env).exit_code, 0);
  EXPECT_EQ(Redeem(door, "2", "2345678", env).exit_code, 0);
  EXPECT_EQ(door.ReadDoorFile("enigma/oputil.args"),
            "user\ngroup\n17\n+supporters\nuser\ngroup\n17\n+patrons\n");
  EXPECT_NE(door.ReadDoorFile("VARO_07.LOG").find(" <*> Redemption hook ran for SID #2345678\r\n"),
            std::string::npos);
  ExpectNothingRan(door);
}

// Envy: the level of the kind goes into details(uid, 'seclevel') of the user's number and
// of no one else; a level of 99 or more (a sysop's) is refused and logged as a failure.
TEST(BoardHooksTest, EnvyHookSetsTheLevelBelowTheSysops) {
  if (std::system("command -v sqlite3 >/dev/null") != 0) GTEST_SKIP() << "no sqlite3 program";
  ScratchDoor door;
  std::string hook = SetUpCall(door, "envy_on_redeem.sh");
  std::string users = door.door_dir() + "users.sqlite3";
  Sqlite(users,
         "CREATE TABLE details(uid INTEGER, attrib TEXT, value TEXT);"
         "INSERT INTO details VALUES (17, 'seclevel', '10'), (17, 'location', 'Here'),"
         " (18, 'seclevel', '10');");

  std::map<std::string, std::string> env = {{"VARORA_ON_REDEEM", hook}, {"ENVY_USERS", users}};
  EXPECT_EQ(Redeem(door, "1", "1234567", env).exit_code, 0);
  const std::string after_10 = "17|location|Here\n17|seclevel|50\n18|seclevel|10\n";
  EXPECT_EQ(Sqlite(users, "SELECT * FROM details ORDER BY uid, attrib;"), after_10);

  // The $25 kind's level in the example settings is 100.
  EXPECT_EQ(Redeem(door, "2", "2345678", env).exit_code, 0);
  EXPECT_EQ(Sqlite(users, "SELECT * FROM details ORDER BY uid, attrib;"), after_10);
  EXPECT_NE(door.ReadDoorFile("VARO_07.LOG")
                .find(" <E> Redemption hook failed for SID #2345678 (exit status 2)\r\n"),
            std::string::npos);
  ExpectNothingRan(door);
}

}  // namespace

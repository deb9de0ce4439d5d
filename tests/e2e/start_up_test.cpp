// Starting the door: node numbers, missing drop files and configuration, the menu mode.
#include <gtest/gtest.h>

#include <ostream>

#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"
#include "tests/e2e/shell_command.h"
#include "toolkit/run/version.h"

namespace {

using frame::DoorLines;
using frame::Literal;
using frame::Matches;

// One accepted node argument, with the log file it must open and the number as the screen shows
// it.
struct GoodNode {
  std::string argument, log, line_text;
  // GoogleTest finds this by argument lookup and prints the argument in a failure instead of the
  // object's raw bytes.
  friend void PrintTo(const GoodNode& value, std::ostream* out) { *out << value.argument; }
};

class GoodNodeTest : public ::testing::TestWithParam<GoodNode> {};

// A good start is shown by three things together: the line number on the screen, the node's own
// log in the door directory, and no file ending in .ERR there.
TEST_P(GoodNodeTest, OpensTheNodesLogAndShowsTheLine) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  RunResult result = door.Run({GetParam().argument}, frame::QuitAtMenu());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(StripAnsi(result.screen).find("MultiLine Version, Line #" + GetParam().line_text),
            std::string::npos);
  EXPECT_TRUE(door.DoorFileExists(GetParam().log));
  for (const auto& entry : std::filesystem::directory_iterator(door.door_dir()))
    EXPECT_NE(entry.path().extension(), ".ERR") << "no error log after a good start";
}

// The log name pads to two digits and keeps three at most, while the screen shows the argument as
// typed: 7 gives VARO_07.LOG, and 0999 gives VARO_099.LOG but "Line #0999". The argument becomes
// part of the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Nodes, GoodNodeTest,
                         ::testing::Values(GoodNode{"7", "VARO_07.LOG", "7"},
                                           GoodNode{"123", "VARO_123.LOG", "123"},
                                           GoodNode{"0999", "VARO_099.LOG", "0999"}),
                         [](const auto& info) { return "Node" + info.param.argument; });

class BadNodeTest : public ::testing::TestWithParam<std::vector<std::string>> {};

// Without a usable node number the door cannot name a node's log, so the error goes to
// VARRA001.ERR and no .LOG file may appear. The exit code is still 0, so the screen and the error
// log have to prove the refusal.
TEST_P(BadNodeTest, EndsWithTheNodeNumberError) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  RunResult result = door.Run(GetParam(), {});
  EXPECT_EQ(result.exit_code, 0);
  std::string screen = StripAnsi(result.screen);
  EXPECT_NE(screen.find("*** ERROR *** ERROR *** ERROR ***"), std::string::npos);
  EXPECT_NE(screen.find("Node Number missing on Command Line"), std::string::npos);
  std::vector<std::string> log = DoorLines(door, "VARRA001.ERR");
  // One error makes five lines: title, double rule, blank, the error, single rule. The size is
  // asserted first because the checks below index up to log[4].
  ASSERT_EQ(log.size(), 5u);
  // The title ends right after "#", since there is no number to put there.
  EXPECT_EQ(log[0], std::string(22, ' ') + kDoorTitle + " ERROR LOG for Node #");
  EXPECT_EQ(log[1], " <*> " + std::string(70, '=') + " <*>");
  EXPECT_EQ(log[2], " ");
  // DATE and TIME stand for the parts that change from run to run, so this line is matched as a
  // pattern and the fixed ones are compared whole.
  EXPECT_TRUE(Matches(log[3],
                      " <!> DATE  TIME   Node number missing or in wrong format on "
                      "command line"))
      << log[3];
  EXPECT_EQ(log[4], " <*> " + std::string(70, '-') + " <*>");
  // Nothing else was opened.
  for (const auto& entry : std::filesystem::directory_iterator(door.door_dir()))
    EXPECT_NE(entry.path().extension(), ".LOG");
}

// The cases sit around the edges of the rule: 0 is below the range, 1000 just above it, 7x has a
// trailing letter, 12345 is too long, /D comes where the number belongs, and the last has no
// arguments at all. Compare 0999 above, which has four digits and is accepted.
INSTANTIATE_TEST_SUITE_P(
    Nodes, BadNodeTest,
    ::testing::Values(std::vector<std::string>{"1000"}, std::vector<std::string>{"0"},
                      std::vector<std::string>{"7x"}, std::vector<std::string>{"12345"},
                      std::vector<std::string>{"/D", "7"}, std::vector<std::string>{}));

// One way a drop file can fail: the command line, what is done to the node directory first, and
// the reason the error log must give. The last two fields have defaults, so a case that writes no
// file can stop at the reason.
struct MissingFile {
  std::string name;
  std::vector<std::string> args;
  std::string remove;  // node file removed after the usual set-up
  std::string reason;
  std::string write_name = "", write_text = "";  // a node file written after it
  friend void PrintTo(const MissingFile& value, std::ostream* out) { *out << value.name; }
};

class MissingDropFileTest : public ::testing::TestWithParam<MissingFile> {};

// Each case starts from a complete call and spoils one thing, so the reason logged can come only
// from that. The error belongs to a known node here, so it is found in VARRA07.ERR.
TEST_P(MissingDropFileTest, IsRecordedWithTheCurrentDirectory) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  if (!GetParam().remove.empty()) std::filesystem::remove(door.node_dir() + GetParam().remove);
  // The test is on the name, not the text, so that a case can write an empty file, as DorinfoEmpty
  // does.
  if (!GetParam().write_name.empty())
    door.WriteNodeFile(GetParam().write_name, GetParam().write_text);
  RunResult result = door.Run(GetParam().args, frame::QuitAtMenu());
  EXPECT_EQ(result.exit_code, 0);
  // The door logs the directory without its closing slash, so the last character of node_dir() is
  // dropped.
  std::string node_dir = door.node_dir().substr(0, door.node_dir().size() - 1);
  std::vector<std::string> log = DoorLines(door, "VARRA07.ERR");
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0], std::string(22, ' ') + kDoorTitle + " ERROR LOG for Node #7");
  // Literal keeps the dots and brackets in the reason and the path from being read as pattern
  // signs.
  EXPECT_TRUE(Matches(
      log[3], " <!> DATE  TIME   " + Literal(GetParam().reason + "  Current DIR is " + node_dir)))
      << log[3];
  std::string screen = StripAnsi(result.screen);
  // The script would answer the menu if it came, so its absence shows that the door ended by
  // itself.
  EXPECT_EQ(screen.find("Select ["), std::string::npos);
  // The caller is on standard output: what is meant for the sysop's screen (the reason with
  // the node directory's path, "Notify SysOp") does not reach the caller.
  EXPECT_EQ(screen.find("Current DIR"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Notify SysOp"), std::string::npos) << screen;
  EXPECT_EQ(screen.find(node_dir), std::string::npos) << screen;
}

// The NUL case has 300 bytes and no line end, so it counts as 1 line of the 11.
// Door32WithoutNameOrAlias has all 11 lines and passes that count, but its sixth is blanks and its
// seventh is empty, so it fails on the caller's name instead. The case of a name given after /D:
// is kept in the message: door32.sys stays in small letters. Test names come from the name field
// and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Files, MissingDropFileTest,
    ::testing::Values(
        MissingFile{"DORINFO1", {"7"}, "DORINFO1.DEF", "DORINFO1.DEF not found."},
        MissingFile{"DoorSys", {"7", "/d"}, "DOOR.SYS", "DOOR.SYS not found."},
        MissingFile{"EXITINFO", {"7"}, "EXITINFO.BBS", "EXITINFO.BBS not found."},
        // The drop file /D: names: what is wrong with it, with its path as written.
        MissingFile{"NamedMissing", {"7", "/D:temp/door32.sys"}, "", "temp/door32.sys not found."},
        MissingFile{"NamedNothing", {"7", "/D:"}, "", "The path after /D: is missing."},
        MissingFile{"NamedDirectory", {"7", "/d:."}, "", ". is a directory, not a drop file."},
        MissingFile{"NamedOtherKind",
                    {"7", "/D:EXITINFO.BBS"},
                    "",
                    "EXITINFO.BBS is not a drop file (DOOR32.SYS, DOOR.SYS or DORINFOx.DEF)."},
        MissingFile{"Door32TwoLines",
                    {"7", "/D:DOOR32.SYS"},
                    "",
                    "DOOR32.SYS holds 2 of the 11 lines of a DOOR32.SYS.",
                    "DOOR32.SYS",
                    "2\r\n3\r\n"},
        MissingFile{"Door32NulBytes",
                    {"7", "/D:door32.sys"},
                    "",
                    "door32.sys holds 1 of the 11 lines of a DOOR32.SYS.",
                    "door32.sys",
                    std::string(300, '\0')},
        MissingFile{"Door32WithoutNameOrAlias",
                    {"7", "/D:door32.sys"},
                    "",
                    "door32.sys is damaged: it names no caller.",
                    "door32.sys",
                    "2\n-1\n38400\nBBS\n1\n  \n\n30\n60\n1\n7\n"},
        // A drop file that names no caller is damaged: the call would be nobody's.
        MissingFile{"DorinfoEmpty",
                    {"7"},
                    "",
                    "DORINFO1.DEF is damaged: it names no caller.",
                    "DORINFO1.DEF",
                    ""},
        MissingFile{"DorinfoTruncated",
                    {"7"},
                    "",
                    "DORINFO1.DEF is damaged: it names no caller.",
                    "DORINFO1.DEF",
                    "Test BBS\r\nSam\r\nSysop\r\nCOM1\r\n19200 BAUD,N,8,1\r\n0\r\n"},
        MissingFile{"DorinfoGarbage",
                    {"7"},
                    "",
                    "DORINFO1.DEF is damaged: it names no caller.",
                    "DORINFO1.DEF",
                    std::string(5000, '\xff')},
        MissingFile{"DoorSysTruncated",
                    {"7", "/d"},
                    "",
                    "DOOR.SYS is damaged: it names no caller.",
                    "DOOR.SYS",
                    "COM1:\r\n19200\r\n8\r\n1\r\n"},
        // A DORINFO call named by /D: still needs its EXITINFO.BBS.
        MissingFile{"NamedDorinfoWithoutRecord",
                    {"7", "/D:DORINFO1.DEF"},
                    "EXITINFO.BBS",
                    "EXITINFO.BBS not found."}),
    [](const auto& info) { return info.param.name; });

// The node number and drop files are good, so the activity log is already open when the settings
// turn out to be missing. The failure is therefore recorded twice: as the end of VARO_07.LOG and
// as an entry in VARRA07.ERR.
TEST(StartUpTest, MissingConfiguration) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  std::filesystem::remove(door.door_dir() + "VARORA.CFG");
  RunResult result = door.Run({"7"}, frame::QuitAtMenu());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(StripAnsi(result.screen).find("Configuration file MISSING ... Notify SysOp!"),
            std::string::npos);
  std::vector<std::string> log = DoorLines(door, "VARO_07.LOG");
  ASSERT_GE(log.size(), 3u);
  // Counting from the end leaves the test independent of how many lines the start of the call
  // logs; the size check above keeps these indexes in range.
  EXPECT_EQ(log[log.size() - 3], " <*> Reading the " + kDoorTitle + " Configuration file");
  EXPECT_EQ(log[log.size() - 2], " <E> VARORA.CFG is missing from " + door.door_dir());
  EXPECT_EQ(log[log.size() - 1], " <*> Closing VaroRA Door and exiting...");
  std::vector<std::string> errors = DoorLines(door, "VARRA07.ERR");
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_TRUE(Matches(errors[3],
                      " <!> DATE  TIME   Cannot find Configuration file!  See "
                      "Instructions."))
      << errors[3];
}

class WrongLineCountTest : public ::testing::TestWithParam<int> {};

// The settings file must have exactly 23 lines, and this tries one fewer and one more. The refusal
// comes before the first prompt.
TEST_P(WrongLineCountTest, IsRefusedBeforeTheMenu) {
  int count = GetParam();
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  std::vector<std::string> lines = SplitLines(ExampleConfig());
  // The parameter only picks the direction: one line is dropped or one added to the 23 of the
  // example. A value such as 21 would still write 22 lines and fail the count in the log, so a new
  // case needs a change here too.
  if (count < 23)
    lines.pop_back();
  else
    lines.push_back("Extra=1");
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  door.WriteDoorFile("VARORA.CFG", text);
  RunResult result = door.Run({"7"}, frame::QuitAtMenu());
  EXPECT_EQ(result.exit_code, 0);
  std::string screen = StripAnsi(result.screen);
  EXPECT_NE(screen.find("Error in Configuration File"), std::string::npos);
  EXPECT_EQ(screen.find("Hit <Enter> Key"), std::string::npos);
  std::vector<std::string> log = DoorLines(door, "VARO_07.LOG");
  ASSERT_GE(log.size(), 3u);
  // The log must give the number of lines found, 22 or 24, next to the number required.
  EXPECT_EQ(log[log.size() - 3],
            " <E> Error!  Config File contains " + std::to_string(count) + " lines!");
  EXPECT_EQ(log[log.size() - 2], " <!> VARORA.CFG must contain no more/less than 23 lines.");
  EXPECT_EQ(log[log.size() - 1], " <*> Closing VaroRA Door and exiting.");
  // Unlike a missing settings file, a wrong line count is told in the activity log and makes no
  // error log.
  EXPECT_FALSE(door.DoorFileExists("VARRA07.ERR"));
}

INSTANTIATE_TEST_SUITE_P(Counts, WrongLineCountTest, ::testing::Values(22, 24));

// The settings are well formed but for a menu mode of 4. The opening screen still comes, then the
// door ends quietly: no menu, no farewell, no exit line in the activity log and no error log.
TEST(StartUpTest, MenuModeAboveThreeEndsAfterTheOpeningScreen) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  door.WriteDoorFile("VARORA.CFG", ExampleConfig("", "0", "4"));
  RunResult result = door.Run({"7"}, frame::QuitAtMenu());
  EXPECT_EQ(result.exit_code, 0);
  std::string screen = StripAnsi(result.screen);
  EXPECT_NE(screen.find("<*!*>    " + kDoorTitle + "    <*!*>"), std::string::npos);
  EXPECT_EQ(screen.find("Select ["), std::string::npos);
  EXPECT_EQ(screen.find("Thanks "), std::string::npos);
  std::string log = door.ReadDoorFile("VARO_07.LOG");
  EXPECT_EQ(log.find("viewing Main Menu."), std::string::npos);
  EXPECT_EQ(log.find("exited VaroRA Door"), std::string::npos);
  EXPECT_FALSE(door.DoorFileExists("VARRA07.ERR"));
}

// There is no SetUpCall here, so the scratch directories start with nothing but the program and a
// single stray file would show. It also proves that both options work without settings or drop
// files.
TEST(StartUpTest, HelpAndVersionTouchNothing) {
  for (const char* option : {"--help", "--version"}) {
    ScratchDoor door;
    RunResult result = door.Run({option}, {});
    EXPECT_EQ(result.exit_code, 0) << option;
    // The loop variable is a char pointer, so it is compared with a std::string to compare the
    // text and not the addresses.
    EXPECT_NE(result.screen.find(option == std::string("--help") ? "Usage: varora NODE"
                                                                 : kDoorTitle + "\n"),
              std::string::npos)
        << option;
    // Both directories are counted together, since a file could be left in the door's or in the
    // current one.
    std::size_t files = 0;
    for (const auto& dir : {door.door_dir(), door.node_dir()})
      for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1u) << "only the program: " << option;
  }
}

// An option the program does not know is a mistyped command, not a node number, and a
// sysop's command with arguments it does not take is one too: told on standard error, with
// the usage status, and nothing is written.
TEST(StartUpTest, UnknownOptionIsAUsageError) {
  struct Case {
    std::vector<std::string> args;
    std::string told;
  };
  // "--check a b" is told about b, not a: the command takes one argument, and the first one too
  // many is named.
  const Case cases[] = {
      {{"--bogus"}, "varora: unknown option --bogus"},
      {{"--"}, "varora: unknown option --"},
      {{"--check", "a", "b"}, "varora: unexpected argument b after --check"},
      {{"--update-lists", "--no"}, "varora: unexpected argument --no after --update-lists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    // The snapshot holds modification times as well as bytes, so a file rewritten with the same
    // contents would fail the comparison below.
    auto before = SnapshotDirectory(door.door_dir());
    // Run through the shell helper because it keeps the two output streams apart: standard output
    // must be empty and the message must be on standard error.
    ShellResult shell = RunShellCommand(door.door_dir() + "varora", c.args, door.node_dir());
    EXPECT_EQ(shell.exit_code, 64);
    EXPECT_EQ(shell.out, "");
    // Only the start is fixed, so further text may follow the message.
    EXPECT_TRUE(shell.err.starts_with(c.told)) << shell.err;
    EXPECT_EQ(SnapshotDirectory(door.door_dir()), before);
    EXPECT_FALSE(door.NodeFileExists("VARO_01.LOG"));
  }
}

// A door directory this user cannot write, found from the program's place: the call ends
// before anything is written, saying why on standard error only. The superuser writes
// anywhere: it runs the door as another user.
TEST(StartUpTest, ReadOnlyDoorDirectoryIsToldOnStandardError) {
  namespace fs = std::filesystem;
  // Permission bits do not hold back the superuser, so under root the door has to run as someone
  // else for the directory to be read-only to it.
  bool root = ::geteuid() == 0;
  if (root && ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv";
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  RunOptions options;
  options.error_output = door.node_dir() + "stderr.txt";
  if (root) {
    // The other user must be able to reach and run the program, so the directories get rwxr-xr-x.
    // door_dir() ends in a slash: the first parent_path() only takes that off and the second goes
    // up, as /tmp/x/door/ gives /tmp/x/door and then /tmp/x.
    for (const fs::path& dir : {fs::path(door.door_dir()).parent_path().parent_path(),
                                fs::path(door.door_dir()), fs::path(door.node_dir())})
      fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    // Clearing the supplementary groups matters as much as the new ids, since a group kept from
    // root could still grant access. The closing "--" ends setpriv's own options.
    options.run_as = {"/usr/bin/setpriv", "--reuid=40001", "--regid=40001", "--clear-groups", "--"};
  } else {
    // For an ordinary user who owns the directory, taking away the owner's write bit is enough.
    fs::permissions(door.door_dir(), fs::perms::owner_write, fs::perm_options::remove);
  }
  RunResult result = door.Run({"7"}, {}, options);
  // Given back before the checks, because entries cannot be removed from a directory without write
  // permission.
  fs::permissions(door.door_dir(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(result.exit_code, 14);
  EXPECT_EQ(result.screen, "");
  std::string error = door.ReadNodeFile("stderr.txt");
  EXPECT_NE(error.find("door directory " + door.door_dir() + " is not writable"), std::string::npos)
      << error;
  // The neighbouring refusal, for a program kept among other programs, must not be given as the
  // reason here.
  EXPECT_EQ(error.find("directory of programs"), std::string::npos) << error;
  EXPECT_FALSE(door.DoorFileExists("VARRA07.ERR"));
}

// VARORA_LINE names a device that does not exist, so a call over the line cannot go on. The door
// ends with exit code 0 and one <F> line as the last of the activity log, without an error log.
TEST(StartUpTest, LineThatCannotBeOpenedEndsTheCall) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  RunOptions options;
  options.env["VARORA_LINE"] = door.node_dir() + "no-such-device";
  RunResult result = door.Run({"7"}, frame::QuitAtMenu(), options);
  EXPECT_EQ(result.exit_code, 0);
  std::vector<std::string> log = DoorLines(door, "VARO_07.LOG");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), " <F> FOSSIL Driver not active!  Exiting VaroRA Door.");
  EXPECT_FALSE(door.DoorFileExists("VARRA07.ERR"));
}

// The counterpart of the test above: the same missing device, but a drop file for a local call.
// Reaching the farewell proves that the device was never needed.
TEST(StartUpTest, LocalCallNeverOpensTheLine) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  // This replaces the drop file from SetUpCall, so it has to come after it; the 0 is what makes
  // the call local.
  door.WriteNodeFile("DORINFO1.DEF", DorinfoText("PAT", "CALLER", 0));
  RunOptions options;
  options.env["VARORA_LINE"] = door.node_dir() + "no-such-device";
  RunResult result = door.Run({"7"}, frame::QuitAtMenu(), options);
  EXPECT_EQ(result.exit_code, 0);
  // The drop file has PAT in capitals and the farewell says Pat, so this also checks how the name
  // is written.
  EXPECT_NE(StripAnsi(result.screen).find("Thanks Pat, for using"), std::string::npos);
  EXPECT_EQ(door.ReadDoorFile("VARO_07.LOG").find("FOSSIL"), std::string::npos);
}

}  // namespace

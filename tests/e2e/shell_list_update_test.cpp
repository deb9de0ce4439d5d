// The sysop's list update from the shell, held against the menu key U: the same files and
// the same log lines, and a refusal when it cannot ask.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "tests/e2e/console_session.h"
#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"
#include "tests/e2e/shell_command.h"

namespace {

namespace fs = std::filesystem;

const std::string kConfirm = "Are you sure you want to continue? [Y/N]:";
const std::string kUpdateStart = " <*> Sam Sysop is UpDating the VaroRA SID Database list.";

class ShellListUpdateTest : public ::testing::Test {
 protected:
  // Both doors get the same lists: one is updated with the menu key, the other from the
  // shell.
  void SetUp() override {
    for (const ScratchDoor* door : {&by_key_, &by_shell_}) {
      door->SetUpCall(SampleRecord());
      door->WriteNodeFile("DORINFO1.DEF", DorinfoText("Sam", "Sysop"));
    }
  }

  void WriteBoth(const std::string& name, const std::string& contents) const {
    by_key_.WriteDoorFile(name, contents);
    by_shell_.WriteDoorFile(name, contents);
  }

  // The files of the door directory but the program, the logs and the lock files.
  static std::map<std::string, std::string> Files(const ScratchDoor& door) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(door.door_dir())) {
      std::string name = entry.path().filename();
      if (name.starts_with("varora") || name.starts_with("VARO_") || name.ends_with(".LCK") ||
          name.ends_with(".ERR"))
        continue;
      files[name] = entry.is_directory() ? "<dir>" : door.ReadDoorFile(name);
    }
    return files;
  }

  // The menu key's update lines: from the sysop's confirmation line to the end of the
  // update.
  std::vector<std::string> KeyUpdateLog() const {
    std::vector<std::string> update;
    bool in = false;
    for (const std::string& line : frame::DoorLines(by_key_, "VARO_07.LOG")) {
      if (line == kUpdateStart) in = true;
      if (line.find(" exited VaroRA Door at ") != std::string::npos) break;
      if (in) update.push_back(line);
    }
    return update;
  }

  // The shell's update lines (of the log, or of standard output), its sysop's name given
  // as the menu key's.
  static std::vector<std::string> ShellUpdateLog(const std::string& text) {
    std::vector<std::string> update;
    bool in = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.ends_with('\r')) line.pop_back();
      if (line.ends_with(" is UpDating the VaroRA SID Database list.")) {
        line = kUpdateStart;
        in = true;
      }
      if (in && line.starts_with(" <")) update.push_back(line);  // not the headings
    }
    return update;
  }

  RunResult UpdateByKey() const {
    return by_key_.Run(
        {"7"}, {{"Hit <Enter> Key", "\r"}, {"Select [", "u"}, {kConfirm, "y"}, {"Select [", "q"}});
  }

  ShellResult UpdateByShell(const std::vector<std::string>& args) const {
    return RunShellCommand(by_shell_.door_dir() + "varora", args, by_shell_.node_dir());
  }

  ScratchDoor by_key_;
  ScratchDoor by_shell_;
};

TEST_F(ShellListUpdateTest, MergesBothKindsAsTheMenuKeyDoes) {
  WriteBoth("ACTIVE10.DAT", "A000001\r\n *USED*\r\nB000002\r\n");
  WriteBoth("NEW10.TXT", "C000003\r\nD000004\r\n");
  WriteBoth("ACTIVE10.BAK", "older backup\r\n");
  WriteBoth("VARO_10.BAK", "older vendor list\r\n");
  WriteBoth("ACTIVE25.DAT", "E000005\r\n *USED*\r\n");
  WriteBoth("NEW25.TXT", "F000006\nG0000078888\n\nF000006\n");

  ASSERT_EQ(UpdateByKey().exit_code, 0);
  ShellResult shell = UpdateByShell({"--update-lists", "--yes", by_shell_.door_dir()});
  ASSERT_EQ(shell.exit_code, 0) << shell.out << shell.err;

  EXPECT_EQ(Files(by_shell_), Files(by_key_));
  EXPECT_EQ(Files(by_shell_)["ACTIVE10.DAT"], "A000001\r\nB000002\r\nC000003\r\nD000004\r\n");
  std::vector<std::string> key_log = KeyUpdateLog();
  ASSERT_EQ(key_log.size(), 9u);
  std::vector<std::string> log = frame::DoorLines(by_shell_, "VARO_SYS.LOG");
  ASSERT_GE(log.size(), 2u);
  EXPECT_TRUE(frame::Matches(log[log.size() - key_log.size() - 1],
                             R"( <\*> \S+ updating the SID lists from the shell on DATE at TIME)"))
      << log[log.size() - key_log.size() - 1];
  std::string sys_log = by_shell_.ReadDoorFile("VARO_SYS.LOG");
  EXPECT_EQ(ShellUpdateLog(sys_log), key_log);
  // The same lines on standard output, after the caution and the answer.
  EXPECT_EQ(ShellUpdateLog(shell.out), key_log);
  EXPECT_NE(shell.out.find("C A U T I O N"), std::string::npos);
  EXPECT_NE(shell.out.find(kConfirm + " Y (--yes)"), std::string::npos);
}

// What a sysop's script goes by: the exit status, the refusal on standard error and the
// counts among the log lines on standard output, with the same lists and log as the key's.
TEST_F(ShellListUpdateTest, RefusedListsAndRedeemedSids) {
  const std::string utf16(
      "\xff\xfe"
      "1\0"
      "6\0\r\0\n\0",
      10);
  const std::string used10 =
      " <!> VaroRA <> List of Used $10.00 SID Numbers <> VaroRA <!>\r\n"
      " <$> 1500000 - Pat Caller on 12-25-26 at 10:00:00\r\n"
      " <$> 1500002 - Pat Caller on 12-25-26 at 10:01:00\r\n"
      " <$> 1500003 - Ann Other on 12-25-26 at 10:02:00\r\n";
  struct Case {
    const char* what;
    std::string new10, new25, used10;
    int exit_code;
    std::string shown;  // a line of standard output
    std::string error;  // part of standard error
  };
  const Case cases[] = {
      {"a UTF-16 $10 list, the $25 list merged all the same", utf16, "F000006\r\n", "", 65,
       " <E> NEW10.TXT is UTF-16 text, not a list of plain lines: not merged",
       "varora: NEW10.TXT is UTF-16 text"},
      {"a $25 list that is not text", "C000003\r\n", "F00\x02\r\n", "", 65,
       " <E> NEW25.TXT is not a text file (line 1): not merged",
       "varora: NEW25.TXT is not a text file"},
      {"SIDs already redeemed", "1500000\r\n1500001\r\n1500002\r\n1500003\r\n", "", used10, 0,
       " <*> NEW10.TXT: 3 SIDs already redeemed, not added", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const ScratchDoor* door : {&by_key_, &by_shell_}) {
      for (const auto& [name, contents] : Files(*door))
        fs::remove_all(door->door_dir() + name);
      for (const char* log : {"VARO_07.LOG", "VARO_SYS.LOG"})
        fs::remove(door->door_dir() + log);
      door->WriteDoorFile("VARORA.CFG", ExampleConfig());
      door->WriteDoorFile("ACTIVE10.DAT", "A000001\r\n");
      door->WriteDoorFile("ACTIVE25.DAT", "E000005\r\n");
      door->WriteDoorFile("NEW10.TXT", c.new10);
      if (!c.new25.empty()) door->WriteDoorFile("NEW25.TXT", c.new25);
      if (!c.used10.empty()) door->WriteDoorFile("USED10.DAT", c.used10);
    }
    ASSERT_EQ(UpdateByKey().exit_code, 0);
    ShellResult shell = UpdateByShell({"--update-lists", "--yes"});
    EXPECT_EQ(shell.exit_code, c.exit_code) << shell.err;
    std::vector<std::string> shown = ShellUpdateLog(shell.out);
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.shown), shown.end()) << shell.out;
    if (c.error.empty()) {
      EXPECT_EQ(shell.err, "");
    } else {
      EXPECT_NE(shell.err.find(c.error), std::string::npos) << shell.err;
    }
    EXPECT_EQ(shown, KeyUpdateLog());
    EXPECT_EQ(Files(by_shell_), Files(by_key_));
  }
  EXPECT_EQ(Files(by_shell_)["ACTIVE10.DAT"], "A000001\r\n1500001\r\n");
}

// The old active list's lines are never cut into something else by the merge: a SID with
// blanks around it goes on as the SID, a longer line as it stands.
TEST_F(ShellListUpdateTest, OldLinesAreNeverCut) {
  by_shell_.WriteDoorFile("VARORA.CFG", ExampleConfig());
  by_shell_.WriteDoorFile("ACTIVE10.DAT", "  1000000\r\n  1000001\r\n10000020\r\n *USED*\r\n");
  by_shell_.WriteDoorFile("ACTIVE25.DAT", "E000005\r\n");
  by_shell_.WriteDoorFile("NEW10.TXT", "2000000\r\n");
  ShellResult shell = UpdateByShell({"--update-lists", "--yes"});
  EXPECT_EQ(shell.exit_code, 0) << shell.err;
  EXPECT_EQ(by_shell_.ReadDoorFile("ACTIVE10.DAT"),
            "1000000\r\n1000001\r\n10000020\r\n2000000\r\n");
}

// The cases that end the update early or as a runtime error, from the shell as from the key:
// the same files, log lines and error number; the shell's exit status says what kind of
// failure it was, and standard error names the file and the reason.
TEST_F(ShellListUpdateTest, EndsAsTheMenuKeyEnds) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;  // "<dir>" makes a directory
    int exit_code;      // the key's call, 0 when the update ends normally; the error number
    int shell_status;   // the shell's
    std::string cause;  // on standard error, after the door directory
  };
  const Case cases[] = {
      {"no vendor lists", {{"ACTIVE10.DAT", "A000001\r\n"}, {"ACTIVE25.DAT", ""}}, 0, 0, ""},
      {"a vendor list that is a directory",
       {{"ACTIVE10.DAT", "A000001\r\n"}, {"NEW10.TXT", "<dir>"}},
       5,
       77,
       "NEW10.TXT: open: Is a directory"},
      {"a missing active list",
       {{"NEW10.TXT", "C000003\r\n"}},
       2,
       66,
       "ACTIVE10.DAT: open: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const ScratchDoor* door : {&by_key_, &by_shell_}) {
      for (const auto& [name, contents] : Files(*door))
        fs::remove_all(door->door_dir() + name);
      for (const char* log : {"VARO_07.LOG", "VARO_SYS.LOG", "VARRA07.ERR", "VARRASYS.ERR"})
        fs::remove(door->door_dir() + log);
      door->WriteDoorFile("VARORA.CFG", ExampleConfig());
      for (const auto& [name, contents] : c.files) {
        if (contents == "<dir>")
          fs::create_directory(door->door_dir() + name);
        else
          door->WriteDoorFile(name, contents);
      }
    }
    RunResult key = by_key_.Run({"7"}, {{"Hit <Enter> Key", "\r"},
                                        {"Select [", "u"},
                                        {kConfirm, "y"},
                                        {"Hit any Key", " "},
                                        {"Select [", "q"}});
    ShellResult shell = UpdateByShell({"--update-lists", "--yes"});
    EXPECT_EQ(shell.exit_code, c.shell_status) << shell.err;
    if (c.exit_code != 0) {
      EXPECT_EQ(key.exit_code, c.exit_code);
      EXPECT_TRUE(by_shell_.DoorFileExists("VARRASYS.ERR"));
      EXPECT_NE(shell.err.find("(error " + std::to_string(c.exit_code)), std::string::npos)
          << shell.err;
      const std::string cause = " <!> " + by_shell_.door_dir() + c.cause;
      EXPECT_NE(shell.err.find(cause + "\n"), std::string::npos) << shell.err;
      EXPECT_NE(by_shell_.ReadDoorFile("VARRASYS.ERR").find(cause + "\r\n"), std::string::npos);
      std::vector<std::string> log = frame::DoorLines(by_shell_, "VARO_SYS.LOG");
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.back(), " <E> " + by_shell_.door_dir() + c.cause);
    }
    EXPECT_EQ(Files(by_shell_), Files(by_key_));
    // The failure's line names the file in each one's own door directory.
    auto in_door = [](std::vector<std::string> lines, const ScratchDoor& door) {
      for (std::string& line : lines)
        if (std::size_t at = line.find(door.door_dir()); at != std::string::npos)
          line.replace(at, door.door_dir().size(), "DOOR/");
      return lines;
    };
    EXPECT_EQ(in_door(ShellUpdateLog(by_shell_.ReadDoorFile("VARO_SYS.LOG")), by_shell_),
              in_door(KeyUpdateLog(), by_key_));
  }
}

TEST_F(ShellListUpdateTest, AsksOnTheTerminal) {
  struct Case {
    const char* answer;
    int exit_code;
    bool merged;
  };
  // Y or N is taken without Enter; Ctrl-C or Ctrl-\ ends the command with nothing merged.
  for (const Case& c : {Case{"n", 1, false}, Case{"x\x03", 130, false}, Case{"\x1c", 130, false},
                        Case{"y", 0, true}}) {
    SCOPED_TRACE(c.answer);
    by_shell_.WriteDoorFile("ACTIVE10.DAT", "A000001\r\n");
    by_shell_.WriteDoorFile("NEW10.TXT", "C000003\r\n");
    ConsoleSession session(by_shell_, CallKind::kLocal, {"--update-lists"});
    ASSERT_TRUE(session.WaitUntil(
        [&] { return session.console().Text().find(kConfirm) != std::string::npos; }));
    session.TypeLocal(c.answer);
    EXPECT_EQ(session.WaitForExit(false), c.exit_code);
    EXPECT_EQ(by_shell_.ReadDoorFile("ACTIVE10.DAT") == "A000001\r\nC000003\r\n", c.merged);
    // Answered N, nothing is written, not even the log.
    EXPECT_EQ(by_shell_.DoorFileExists("VARO_SYS.LOG"), c.merged);
  }
}

TEST_F(ShellListUpdateTest, RefusesWithoutATerminalOrYes) {
  by_shell_.WriteDoorFile("NEW10.TXT", "C000003\r\n");
  auto before = SnapshotDirectory(by_shell_.door_dir());
  ShellResult shell = UpdateByShell({"--update-lists", by_shell_.door_dir()});
  EXPECT_EQ(shell.exit_code, 75);
  EXPECT_NE(shell.err.find("standard input is not a terminal"), std::string::npos) << shell.err;
  EXPECT_NE(shell.err.find("--yes"), std::string::npos);
  EXPECT_EQ(shell.out, "");
  EXPECT_EQ(SnapshotDirectory(by_shell_.door_dir()), before);
}

// A program in a directory of programs, with no VARORA_DIR, writes nothing anywhere: argv[0]
// names /usr/bin as the program's place.
TEST_F(ShellListUpdateTest, NoDoorDirectoryAmongThePrograms) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;  // a call's: the environment variable is missing
  };
  for (const Case& c : {Case{{"1"}, 14}, Case{{"--update-lists", "--yes"}, 78}}) {
    const std::vector<std::string>& args = c.args;
    SCOPED_TRACE(args[0]);
    auto before = SnapshotDirectory(by_shell_.door_dir());
    ShellOptions options;
    options.argv0 = "/usr/bin/varora";
    ShellResult shell =
        RunShellCommand(by_shell_.door_dir() + "varora", args, by_shell_.node_dir(), options);
    EXPECT_EQ(shell.exit_code, c.exit_code);
    EXPECT_NE(shell.err.find("/usr/bin/, a directory of programs"), std::string::npos) << shell.err;
    EXPECT_NE(shell.err.find("set VARORA_DIR"), std::string::npos);
    EXPECT_EQ(shell.out, "");
    EXPECT_EQ(SnapshotDirectory(by_shell_.door_dir()), before);
    EXPECT_FALSE(by_shell_.NodeFileExists("VARO_01.LOG"));
  }
}

}  // namespace

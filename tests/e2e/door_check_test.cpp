// varora --check on the demo door directory and on directories broken one way each: the
// line it prints, its exit status, and nothing changed on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/e2e/demo_door.h"
#include "tests/e2e/door_process.h"
#include "tests/e2e/shell_command.h"

namespace {

namespace fs = std::filesystem;

// A scratch door directory holding a copy of the demo's files.
struct DemoDoor {
  DemoDoor() { CopyDemoFiles(door_); }

  // Runs the scratch directory's own copy of the program, but dir may be any directory, even one
  // that does not exist.
  ShellResult Check(const std::string& dir) const {
    return RunShellCommand(door_.door_dir() + "varora", {"--check", dir}, door_.node_dir());
  }

  // Changes the value of the configuration line that begins with start.
  void SetLine(const std::string& start, const std::string& value) const {
    std::istringstream lines(door_.ReadDoorFile("VARORA.CFG"));
    std::string text;
    // getline leaves the CR on an untouched line, so adding LF restores its CR LF; a replaced line
    // needs its own CR. SetLine("Menu mode", "4") writes "Menu mode=4". A start that matches no
    // line leaves the settings as they were, so it must be spelled as in the demo's configuration.
    for (std::string line; std::getline(lines, line);)
      text += (line.starts_with(start) ? start + "=" + value + "\r" : line) + "\n";
    door_.WriteDoorFile("VARORA.CFG", text);
  }

  // A message base of the five files for board 1, posting on.
  void MessageBase() const {
    fs::create_directory(door_.door_dir() + "msgbase");
    // Zero counts agree with the empty index files written next. The size matters as well: the
    // broken-directory table cuts this file to 100 bytes and expects error 3.
    door_.WriteDoorFile("msgbase/MSGINFO.BBS", std::string(406, '\0'));
    for (const char* name : {"MSGIDX.BBS", "MSGTOIDX.BBS", "MSGHDR.BBS", "MSGTXT.BBS"})
      door_.WriteDoorFile(std::string("msgbase/") + name, "");
    SetLine("Message base directory", door_.door_dir() + "msgbase");
    SetLine("Message board", "1");
  }

  // The report's text with its wrapped lines joined, each run of line end and indent one blank.
  static std::string Unwrapped(const std::string& text) {
    std::string joined;
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (text[at] != '\n') {
        joined += text[at];
        continue;
      }
      // Only the blanks right after a line end are swallowed. "logs it and", a line end and an
      // indented "posts" become "logs it and posts", while the padding between columns within a
      // line stays.
      joined += ' ';
      while (at + 1 < text.size() && text[at + 1] == ' ')
        ++at;
    }
    return joined;
  }

  // getline gives no empty entry after the final line end, so back() is the last line printed,
  // such as "ready".
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }

  ScratchDoor door_;
};

// With DemoDoor as a base, the tests reach door_ and the helpers directly. The table tests also
// make a separate DemoDoor for each case.
class DoorCheckTest : public ::testing::Test, public DemoDoor {};

TEST_F(DoorCheckTest, TheDemoIsReady) {
  MessageBase();
  // Taken after MessageBase, so the files the test itself adds do not count as changes made by the
  // check.
  auto before = SnapshotDirectory(door_.door_dir());
  ShellResult result = Check(door_.door_dir());
  EXPECT_EQ(result.exit_code, 0) << result.out;
  std::vector<std::string> lines = Lines(result.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "ready");
  // size() counts bytes, which equals columns on the screen only while each character is a single
  // byte.
  for (const std::string& line : lines)
    EXPECT_LE(line.size(), 80u) << line;  // the demo's texts are ASCII
  // The blanks between label and value are part of each match, so a shift of the report's columns
  // fails here too.
  for (const char* shown :
       {"  1. $10 security level       50", "  6. $10 group                the caller's own",
        "  $25 SID turns on flags      A1 A2 A3 B7 B8", "  message posting             on: board 1",
        "  active list ACTIVE10.DAT    12 entries, 0 used, 12 active",
        "  messages                    0, 0 on board 1"})
    EXPECT_NE(result.out.find(shown), std::string::npos) << shown << "\n" << result.out;
  EXPECT_EQ(result.out.find("\x1b["), std::string::npos);  // no colour on a pipe
  EXPECT_EQ(SnapshotDirectory(door_.door_dir()), before);
}

TEST_F(DoorCheckTest, EachBrokenDirectoryShowsItsProblem) {
  struct Case {
    const char* what;
    std::function<void(const DemoDoor&)> damage;
    std::string line;  // part of what the check prints
  };
  // The length 16 is given because the literal begins with a zero byte and would otherwise make an
  // empty string. The 5000 bytes after the last line end form one long line that is never ended.
  const std::string junk =
      std::string("\x00\x01\xfe\xff\r\n\x1b[2Jjunk\r\n", 16) + std::string(5000, '\xb0');
  const Case cases[] = {
      {"no configuration", [](const DemoDoor& t) { fs::remove(t.door_.door_dir() + "VARORA.CFG"); },
       "problem: VARORA.CFG is missing from"},
      {"junk for a configuration",
       [&](const DemoDoor& t) { t.door_.WriteDoorFile("VARORA.CFG", junk); },
       "problem: Error!  Config File contains 0 lines!  VARORA.CFG must contain no"},
      {"a counted line too few",
       [](const DemoDoor& t) {
         std::string text = t.door_.ReadDoorFile("VARORA.CFG");
         // Replacing zero characters inserts. The line stays in the file, so the lines after it
         // keep their numbers while one setting fewer is counted. If "Reserved=" were not in the
         // demo's file, replace would throw, so the case cannot run undamaged.
         t.door_.WriteDoorFile("VARORA.CFG", text.replace(text.find("Reserved="), 0, "; "));
       },
       "  22. line 29"},
      {"no $10 active list",
       [](const DemoDoor& t) { fs::remove(t.door_.door_dir() + "ACTIVE10.DAT"); },
       "problem: ACTIVE10.DAT is missing"},
      {"a $25 active list that is a directory",
       [](const DemoDoor& t) {
         // The file has to go before a directory can take its name. A directory passes a plain
         // test for existence and can even be opened for reading, so the check has to look at what
         // kind of entry it is.
         fs::remove(t.door_.door_dir() + "ACTIVE25.DAT");
         fs::create_directory(t.door_.door_dir() + "ACTIVE25.DAT");
       },
       "problem: ACTIVE25.DAT is a directory, not a file"},
      {"a $10 active list in UTF-16",
       [](const DemoDoor& t) {
         // The literal is split because \0 followed by the digit 0 would be read as the single
         // octal escape \00 and lose a byte. The length 10 keeps the zero bytes: five characters,
         // "100" and CR LF, of two bytes each.
         t.door_.WriteDoorFile("ACTIVE10.DAT", std::string("1\0"
                                                           "0\0"
                                                           "0\0\r\0\n\0",
                                                           10));
       },
       "problem: ACTIVE10.DAT is UTF-16: refused"},
      {"a $25 active list with a byte-order mark",
       [](const DemoDoor& t) {
         // Split after the mark because a hex escape takes every hex digit that follows, and \xBF
         // would swallow the digits of the SID.
         t.door_.WriteDoorFile("ACTIVE25.DAT",
                               "\xEF\xBB\xBF"
                               "2500000\r\n");
       },
       "problem: ACTIVE25.DAT begins with a byte-order mark: refused"},
      {"a vendor list that is a directory",
       [](const DemoDoor& t) {
         fs::remove(t.door_.door_dir() + "NEW10.TXT");
         fs::create_directory(t.door_.door_dir() + "NEW10.TXT");
       },
       "problem: NEW10.TXT is a directory, not a file"},
      {"no plain help file",
       [](const DemoDoor& t) { fs::remove(t.door_.door_dir() + "VAROHELP.ASC"); },
       "problem: VAROHELP.ASC is missing"},
      {"a menu mode of 4", [](const DemoDoor& t) { t.SetLine("Menu mode", "4"); },
       "problem: Menu mode above 3"},
      {"a semaphore directory that does not exist",
       [](const DemoDoor& t) { t.SetLine("Semaphore directory", "/nonexistent/sem"); },
       "problem: The semaphore directory /nonexistent/sem/ is not a directory"},
      {"a message base without its text file",
       [](const DemoDoor& t) {
         // The base is made whole first, so the missing text file is the one thing wrong with it.
         t.MessageBase();
         fs::remove(t.door_.door_dir() + "msgbase/MSGTXT.BBS");
       },
       "problem: MSGTXT.BBS is missing: no message is posted (error 2)"},
      {"a message base whose counts disagree",
       [](const DemoDoor& t) {
         t.MessageBase();
         // The size stays at 406, so what is wrong is the disagreement with the empty index files
         // and not the length.
         std::string info(406, '\0');
         info[0] = info[2] = info[4] = 1;  // one message, none in the indexes
         t.door_.WriteDoorFile("msgbase/MSGINFO.BBS", info);
       },
       "(error 4)"},
      {"a truncated MSGINFO.BBS",
       [](const DemoDoor& t) {
         t.MessageBase();
         t.door_.WriteDoorFile("msgbase/MSGINFO.BBS", std::string(100, '\0'));
       },
       "(error 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, so damage does not add up from one case to the next and the
    // total can be exact.
    DemoDoor fresh;
    c.damage(fresh);
    // Taken after the damage, so a difference later can come only from the check.
    auto before = SnapshotDirectory(fresh.door_.door_dir());
    ShellResult result = fresh.Check(fresh.door_.door_dir());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find(c.line), std::string::npos) << result.out;
    std::vector<std::string> lines = Lines(result.out);
    ASSERT_FALSE(lines.empty());
    // The exact total also catches damage that sets off a second problem, which a search for the
    // expected line alone would let through.
    EXPECT_EQ(lines.back(), "1 problem") << result.out;
    EXPECT_EQ(SnapshotDirectory(fresh.door_.door_dir()), before);
  }
}

// What the list update will do with each vendor list, said before it runs.
TEST_F(DoorCheckTest, SaysWhatTheMergeWillDoWithTheVendorList) {
  struct Case {
    const char* what;
    std::string vendor;
    std::string used;  // "": no register
    int exit_code;
    std::string line;  // part of what the check prints
  };
  // Text the list update refuses is a problem and gives status 1; what the merge merely leaves out
  // gives 0. For the used markers, " *USED*" and "*USED*OLD" both count, with or without the
  // leading blank, which makes 2. In the last case 1500000 and 1500002 are in the register and
  // 1500001 is not, so 2 of the 3 vendor SIDs are reported.
  const Case cases[] = {
      {"UTF-16",
       std::string("\xff\xfe"
                   "1\0"
                   "6\0",
                   6),
       "", 1, "problem: NEW10.TXT is UTF-16 text: the list update refuses it"},
      {"not text", "1500000\r\n15\x01\r\n", "", 1,
       "problem: NEW10.TXT is not a text file (line 2): the list update refuses it"},
      {"a UTF-8 byte-order mark",
       "\xef\xbb\xbf"
       "1500000\r\n",
       "", 0, "NEW10.TXT begins with a UTF-8 byte-order mark: the merge leaves it out"},
      {"used markers", "1500000\r\n *USED*\r\n*USED*OLD\r\n", "", 0,
       "warning: NEW10.TXT holds 2 used markers: the merge leaves them out"},
      {"SIDs already redeemed", "1500000\r\n1500001\r\n1500002\r\n",
       " <$> 1500000 - Pat Caller on 12-25-26 at 10:00:00\r\n"
       " <$> 1500002 - Pat Caller on 12-25-26 at 10:01:00\r\n",
       0, "warning: NEW10.TXT: 2 SIDs already redeemed (in USED10.DAT), the merge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DemoDoor fresh;
    fresh.door_.WriteDoorFile("NEW10.TXT", c.vendor);
    // An empty string leaves the directory as copied from the demo, which is not the same as
    // writing an empty USED10.DAT.
    if (!c.used.empty()) fresh.door_.WriteDoorFile("USED10.DAT", c.used);
    auto before = SnapshotDirectory(fresh.door_.door_dir());
    ShellResult result = fresh.Check(fresh.door_.door_dir());
    EXPECT_EQ(result.exit_code, c.exit_code) << result.out;
    EXPECT_NE(result.out.find(c.line), std::string::npos) << result.out;
    EXPECT_EQ(SnapshotDirectory(fresh.door_.door_dir()), before);
  }
}

TEST_F(DoorCheckTest, ADirectoryThatIsNotThere) {
  // The name is passed without a trailing slash; the expected text shows that the report adds one.
  ShellResult result = Check(door_.door_dir() + "missing");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.out.find("missing/ does not exist"), std::string::npos) << result.out;
  // The check must not create the directory it was asked about.
  EXPECT_FALSE(fs::exists(door_.door_dir() + "missing"));
}

// Lines a redemption reads otherwise than a sysop may think: counted, not problems.
TEST_F(DoorCheckTest, CountsLinesWithBlanksAndEntriesOfOtherLengths) {
  // Seven lines: one is a used marker, which leaves 6 active. Two begin with blanks and one with a
  // tab, which makes 3; the marker's own leading blank is not counted. 10000001 has eight
  // characters and 100000 has six, which makes 2 of another length. The first three have seven
  // once the blanks are set aside, so they are not among those.
  door_.WriteDoorFile("ACTIVE10.DAT",
                      "  1000000\r\n  1000001\r\n\t1000002\r\n10000001\r\n100000\r\n *USED*\r\n"
                      "1000003\r\n");
  ShellResult result = Check(door_.door_dir());
  EXPECT_EQ(result.exit_code, 0) << result.out;
  for (const char* shown : {"7 entries, 1 used, 6 active", "3 lines with leading blanks",
                            "2 entries not of seven characters"})
    EXPECT_NE(result.out.find(shown), std::string::npos) << shown << "\n" << result.out;
}

// A list of a million entries is read in one pass, as the redemption reads it.
TEST_F(DoorCheckTest, CountsAMillionEntries) {
  std::string list;
  // Both kinds of line are 9 bytes with their CR LF, so a million of them fill exactly this much
  // and the string never has to grow. Each fourth line is a marker: 250000 used, 750000 active.
  list.reserve(9'000'000);
  for (int i = 0; i < 1'000'000; ++i)
    list += i % 4 == 0 ? " *USED*\r\n" : "A123456\r\n";
  door_.WriteDoorFile("ACTIVE10.DAT", list);
  ShellResult result = Check(door_.door_dir());
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_NE(result.out.find("1000000 entries, 250000 used, 750000 active"), std::string::npos)
      << result.out;
}

}  // namespace

namespace {

// A list that cannot be read to its end stops the check: standard error names the file, the
// operation and the reason, and the status says a read failed; still nothing is written.
TEST_F(DoorCheckTest, ReadFailureStopsTheCheckAndNamesTheFile) {
  std::string trace = door_.node_dir() + "trace.txt";
  // A first run on the sound directory writes down its numbered file-system calls; the second run
  // makes one of them fail. This rests on both runs making the same calls in the same order up to
  // that point.
  ShellOptions tracing;
  tracing.env = {{"VARORA_FAULT_TRACE", trace}};
  std::string program = door_.door_dir() + "varora";  // the test build
  ASSERT_EQ(
      RunShellCommand(program, {"--check", door_.door_dir()}, door_.node_dir(), tracing).exit_code,
      0);
  long point = 0;
  std::ifstream in(trace);
  long number;
  std::string name, path;
  // Each trace line is taken as number, name and path split at blanks. The loop stops at the first
  // read of the list, and a point still at 0 means none was found, which the assertion after it
  // catches.
  while (point == 0 && in >> number >> name >> path)
    if (name == "read" && path == door_.door_dir() + "ACTIVE10.DAT") point = number;
  ASSERT_GT(point, 0);
  auto before = SnapshotDirectory(door_.door_dir());
  ShellOptions options;
  // The call's number and the error's name: for a point of 12 the text is "12:EIO". EIO is the
  // "Input/output error" looked for on standard error.
  options.env = {{"VARORA_FAULT", std::to_string(point) + ":EIO"}};
  ShellResult result =
      RunShellCommand(program, {"--check", door_.door_dir()}, door_.node_dir(), options);
  // Neither 0 nor 1, so a check that could not finish is told apart from one that finished and
  // found problems.
  EXPECT_EQ(result.exit_code, 74);
  EXPECT_NE(result.err.find("the check stopped on a file that cannot be read (error 100)"),
            std::string::npos)
      << result.err;
  EXPECT_NE(
      result.err.find(" <!> " + door_.door_dir() + "ACTIVE10.DAT: read: Input/output error\n"),
      std::string::npos)
      << result.err;
  EXPECT_EQ(SnapshotDirectory(door_.door_dir()), before);
}

// Found among the programs with no VARORA_DIR, the check says so, as a call would.
TEST_F(DoorCheckTest, NoDoorDirectoryAmongThePrograms) {
  ShellOptions options;
  // Only the name the program sees in argv[0] changes; the file that runs is still the scratch
  // copy. With no directory after --check, the program has to work one out for itself.
  options.argv0 = "/usr/bin/varora";
  ShellResult result =
      RunShellCommand(door_.door_dir() + "varora", {"--check"}, door_.node_dir(), options);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.out.find("/usr/bin/, a directory of programs"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("set VARORA_DIR"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("problem: The program is in /usr/bin/"), std::string::npos)
      << result.out;
}

// What the check says follows what a call does: no posting promised when posting is off, a
// number that reads as 0 says why.
TEST_F(DoorCheckTest, SaysWhatACallDoesWithTheSettings) {
  // The first value ends in a blank and the second has the letter O in place of a zero. Both read
  // as 0, and the report gives the reason for each, but neither is a problem: the status stays 0.
  SetLine("Credits for $10 SID", "100 ");
  SetLine("Days added for $25 SID", "9O");
  ShellResult result = Check(door_.door_dir());
  EXPECT_EQ(result.exit_code, 0) << result.out;
  // The report wraps its lines, and a break inside one of these phrases would hide it from a
  // search of the raw output.
  std::string text = Unwrapped(result.out);
  for (const char* shown : {"0 (nothing is added): \"100 \" reads as 0, a blank follows it",
                            "0 (the date is left alone): \"9O\" reads as 0, it is not a number",
                            "numbers! Each try of a SID logs it. used register"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << result.out;
  // Posting is off in this first run, so the report may not promise the warning. MessageBase then
  // turns posting on, and the same passage must mention it.
  EXPECT_EQ(text.find("low-list warning"), std::string::npos) << result.out;
  MessageBase();
  result = Check(door_.door_dir());
  EXPECT_NE(Unwrapped(result.out).find("logs it and posts the low-list warning."),
            std::string::npos)
      << result.out;
}

// The check run by the board's user on a door directory the sysop (root) set up: a list it
// can only read is redeemed from by copying, a log it cannot append to is a problem.
TEST_F(DoorCheckTest, FilesOfAnotherOwner) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "runs the check as another user: needs root and setpriv";
  // The other user needs execute permission on each directory above the door to reach it at all.
  // The walk goes up to the root, but the prefix test changes only directories below the temporary
  // directory, not that directory itself or those above it.
  for (fs::path dir = fs::path(door_.door_dir()).parent_path(); dir != dir.parent_path();
       dir = dir.parent_path())
    if (dir.string().starts_with(fs::temp_directory_path().string() + "/"))
      fs::permissions(dir, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  // Open to everyone, so the other user can create files here, as redeeming by copying needs; what
  // is refused then depends on the single files.
  fs::permissions(door_.door_dir(), fs::perms::all);
  door_.WriteDoorFile("VARO_03.LOG", "");
  door_.WriteDoorFile("VARO_04.LOG", "");
  // The test runs as root, so root owns these files and the other user gets only the read bit.
  // VARO_04.LOG is opened to all as the counterpart that must not be mentioned.
  for (const char* name : {"ACTIVE25.DAT", "VARO_03.LOG"})
    fs::permissions(door_.door_dir() + name, fs::perms::owner_read | fs::perms::owner_write |
                                                 fs::perms::group_read | fs::perms::others_read);
  fs::permissions(door_.door_dir() + "VARO_04.LOG", fs::perms::all);
  // setpriv changes the user and group and then runs the check. Without --clear-groups the process
  // would keep root's supplementary groups, and group permissions could let it in.
  ShellResult result = RunShellCommand("/usr/bin/setpriv",
                                       {"--reuid=40001", "--regid=40100", "--clear-groups", "--",
                                        door_.door_dir() + "varora", "--check", door_.door_dir()},
                                       door_.node_dir());
  EXPECT_EQ(result.exit_code, 1) << result.out;
  EXPECT_NE(result.out.find("problem: VARO_03.LOG cannot be written by this user"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find("VARO_04.LOG"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("ACTIVE25.DAT is read-only for this user: each redemption"),
            std::string::npos)
      << result.out;
  // Two files are read-only for this user, but only the log counts as a problem; the list gets a
  // remark, so the total stays at 1.
  std::vector<std::string> lines = Lines(result.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "1 problem") << result.out;
}

}  // namespace

// Who gets the menu key U on each drop file, and the levels Synchronet and Envy would not
// take as meant (the demo's $25 level is 100).
TEST_F(DoorCheckTest, SaysWhoTheSysopIsAndWhichLevelsBoardsRefuse) {
  // The report's text with every run of blanks one blank.
  auto squeezed = [](const std::string& out) {
    // Unwrapped leaves the padding between columns, so this also drops each blank that follows
    // another: a padded "DOOR32.SYS    none" becomes "DOOR32.SYS none". The phrases then match
    // whatever the column widths.
    std::string text;
    for (char c : Unwrapped(out))
      if (c != ' ' || text.empty() || text.back() != ' ') text += c;
    return text;
  };
  ShellResult result = Check(door_.door_dir());
  EXPECT_EQ(result.exit_code, 0) << result.out;
  std::string text = squeezed(result.out);
  for (const char* shown :
       {"DORINFO1.DEF the name on its lines 2 and 3",
        "DOOR.SYS the name on its line 35 (the 52-line form); none in the 31-line form",
        "DOOR32.SYS none", "set VARORA_SYSOP, or run varora --update-lists.",
        "$25 SID level 100: Synchronet does not apply levels of 90 and above; Envy gives 99 and "
        "above sysop rights"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << result.out;
  // The demo's $10 level is 50, below the 90 where the first of these remarks begins, so no line
  // about it may appear.
  EXPECT_EQ(text.find("$10 SID level"), std::string::npos) << result.out;
  ShellOptions options;
  // With the sysop named in the environment, the report gives that one name for every drop file in
  // place of a separate answer for each.
  options.env["VARORA_SYSOP"] = "Board Sysop";
  result = RunShellCommand(door_.door_dir() + "varora", {"--check", door_.door_dir()},
                           door_.node_dir(), options);
  EXPECT_NE(squeezed(result.out).find("every drop file Board Sysop (VARORA_SYSOP)"),
            std::string::npos)
      << result.out;
}

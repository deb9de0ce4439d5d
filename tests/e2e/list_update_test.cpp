// The sysop's list update from the hidden menu key, checked on the log lines and the
// files it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"
#include "tests/e2e/redeem_checks.h"
#include "tests/support/occurrences.h"

namespace {

// Runs the door as a process in a scratch directory, types the sysop's update through a script,
// and compares what is left on disk with exact expected text. Update plays the keys, UpdateLog
// cuts the update's part out of the node log, and Files takes a snapshot of the directory to hold
// against a later one. Tests that run several cases share one directory, so they clear it and
// write the configuration again before each run. The last test first records the file operations
// of a whole update, then repeats the update with a kill at one operation after another.
const std::string kConfirm = "Are you sure you want to continue? [Y/N]:";

class ListUpdateTest : public ::testing::Test {
 protected:
  // The name written here has to stay in step with the menu line UpdateLog looks for, which spells
  // out "Sam Sysop". With another name in the drop file UpdateLog would find no start and return
  // an empty list.
  void SetUp() override {
    door_.SetUpCall(SampleRecord());
    // The sysop calling the door under the sysop's own name.
    door_.WriteNodeFile("DORINFO1.DEF", DorinfoText("Sam", "Sysop"));
    Configure("3");
  }

  // Mode "3" offers both kinds, "1" the $10 list alone and "2" the $25 list alone. It may be
  // called again between runs, and must be after the directory has been emptied, since the
  // configuration file goes with the rest.
  void Configure(const std::string& menu_mode) const {
    door_.WriteDoorFile("VARORA.CFG", ExampleConfig("", "0", menu_mode));
  }

  // U at the menu, then the answer; after an update that goes through, Q at the menu.
  RunResult Update(char answer, bool box_after = false, const RunOptions& options = {}) const {
    // Each step pairs a text to wait for with the keys to send once it shows, so the steps must
    // follow the order of the door's prompts.
    std::vector<ScriptStep> script = {
        {"Hit <Enter> Key", "\r"}, {"Select [", "u"}, {kConfirm, std::string(1, answer)}};
    // With no new list of either kind the door shows a box and waits for a key before it returns
    // to the menu. Without this step the Q meant for the menu would have no prompt to answer.
    if (box_after) script.push_back({"Hit any Key", " "});
    script.push_back({"Select [", "q"});
    return door_.Run({"7"}, script, options);
  }

  // The log lines the update wrote: those after the sysop's confirmation line (or after
  // the menu line when there is none), up to the end of the call.
  std::vector<std::string> UpdateLog() const {
    // The order of the tests in the loop decides what is kept: the exit line ends it before being
    // added, and the menu line sets the flag after its own chance to be added, so neither is in
    // the result. A second menu line would be kept, and would show up as a difference from the
    // expected log.
    std::vector<std::string> lines = frame::DoorLines(door_, "VARO_07.LOG"), update;
    bool in = false;
    for (const std::string& line : lines) {
      if (line.find(" exited VaroRA Door at ") != std::string::npos) break;
      if (in) update.push_back(line);
      if (line == " <*> Sam Sysop viewing Main Menu.") in = true;
    }
    return update;
  }

  // Maps each file's name to its contents, so that comparing two snapshots finds a missing, an
  // extra and a changed file in one step.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(door_.door_dir())) {
      std::string name = entry.path().filename();
      // Logs and lock files are no part of what an update must preserve. The prefix test is
      // case-sensitive: names in lower case are skipped, while VARORA.CFG stays in the snapshot,
      // and so is deleted by the loops that clear the directory.
      if (name.ends_with(".LOG") || name.starts_with("varora") || name.ends_with(".LCK")) continue;
      if (entry.is_directory()) {
        // A directory is recorded by a fixed mark and not entered, which is enough for the case
        // where NEW10.TXT is a directory.
        files[name] = "<dir>";
        continue;
      }
      files[name] = door_.ReadDoorFile(name);
    }
    return files;
  }

  ScratchDoor door_;
};

// The $10 kind starts with both backups in place and the $25 kind with neither, so one run covers
// the replacing and the creating of backups, with their different log lines.
TEST_F(ListUpdateTest, MergesBothKindsWithBackups) {
  door_.WriteDoorFile("ACTIVE10.DAT", "A000001\r\n *USED*\r\nB000002\r\n");
  door_.WriteDoorFile("NEW10.TXT", "C000003\r\nD000004\r\n");
  door_.WriteDoorFile("ACTIVE10.BAK", "older backup\r\n");
  door_.WriteDoorFile("VARO_10.BAK", "older vendor list\r\n");
  door_.WriteDoorFile("ACTIVE25.DAT", "E000005\r\n *USED*\r\n");
  // A vendor list saved by a Linux tool: LF ends, a long line, a blank line, duplicates.
  door_.WriteDoorFile("NEW25.TXT", "F000006\nG0000078888\n\nF000006\nE000005");
  RunResult result = Update('y');
  ASSERT_EQ(result.exit_code, 0) << StripAnsi(result.screen);
  std::string screen = StripAnsi(result.screen);
  EXPECT_NE(screen.find("UpDating $10 SID DataBase List"), std::string::npos);
  EXPECT_NE(screen.find("UpDating $25 SID DataBase List"), std::string::npos);

  // The vectors are compared whole, so the order counts too: the $10 kind is finished before the
  // $25 kind is begun.
  EXPECT_EQ(UpdateLog(), (std::vector<std::string>{
                             " <*> Sam Sysop is UpDating the VaroRA SID Database list.",
                             " <*> Adding new $10 SID numbers to ACTIVE10.DAT",
                             " <*> Removing old copy of VARO_10.BAK",
                             " <*> Removing old copy of ACTIVE10.BAK",
                             " <*> New $10 SID numbers successfully added to ACTIVE10.DAT",
                             " <*> Adding new $25 SID numbers to ACTIVE25.DAT",
                             " <*> Creating new copy of ACTIVE25.BAK",
                             " <*> Creating new copy of VARO_25.BAK",
                             " <*> New $25 SID numbers successfully added to ACTIVE25.DAT",
                         }));
  // Indexing this map with a name that is not there gives an empty string, which fails the
  // comparisons below. The files that must be gone are therefore looked up with count, which can
  // tell a missing file from an empty one.
  std::map<std::string, std::string> files = Files();
  // The marker of a redeemed number is dropped from the active list, and the new numbers follow
  // the old ones: three lines less one marker, plus two, makes four.
  EXPECT_EQ(files["ACTIVE10.DAT"], "A000001\r\nB000002\r\nC000003\r\nD000004\r\n");
  // The backup is the active list as it stood before the run, its used marker included, in place
  // of the older backup.
  EXPECT_EQ(files["ACTIVE10.BAK"], "A000001\r\n *USED*\r\nB000002\r\n");
  EXPECT_EQ(files["VARO_10.BAK"], "C000003\r\nD000004\r\n");
  // Lines come out with CR LF ends and cut to seven characters, so G0000078888 becomes G000007.
  // The blank line and the repeated F000006 and E000005 go through, and the last line gains the
  // end it lacked.
  EXPECT_EQ(files["ACTIVE25.DAT"], "E000005\r\nF000006\r\nG000007\r\n\r\nF000006\r\nE000005\r\n");
  EXPECT_EQ(files["ACTIVE25.BAK"], "E000005\r\n *USED*\r\n");
  // The vendor's backup is the file byte for byte, with its LF ends and its long line, unlike the
  // tidied copy in the active list.
  EXPECT_EQ(files["VARO_25.BAK"], "F000006\nG0000078888\n\nF000006\nE000005");
  for (const char* gone : {"NEW10.TXT", "NEW25.TXT", "TEMPFILE.10", "TEMPFILE.25"})
    EXPECT_EQ(files.count(gone), 0u) << gone;
}

TEST_F(ListUpdateTest, CasesThatChangeNoList) {
  struct Case {
    const char* what;
    std::string menu_mode;
    std::map<std::string, std::string> files;  // beside empty active lists
    char answer;
    // Says whether the box for "no new lists" is due. It both adds the key press to the script and
    // sets what the screen is checked for.
    bool box;
    std::vector<std::string> log;
  };
  // The box belongs to the run that offers both kinds and finds neither. With one kind on offer
  // its missing file is named in the log instead, and a new list of the other kind is left where
  // it is.
  const Case cases[] = {
      {"answer N", "3", {{"NEW10.TXT", "C000003\r\n"}}, 'n', false, {}},
      {"neither new list",
       "3",
       {},
       'y',
       true,
       {" <*> Sam Sysop is UpDating the VaroRA SID Database list.",
        " <*> No NEW $10 SID numbers available to add to database!",
        " <*> No NEW $25 SID numbers available to add to database!"}},
      {"$10 only, with only a $25 list",
       "1",
       {{"NEW25.TXT", "C000003\r\n"}},
       'y',
       false,
       {" <*> Sam Sysop is UpDating the VaroRA SID Database list.",
        " <*> No NEW $10 SID numbers available to add to database!", " <*> NEW10.TXT is missing!"}},
      {"$25 only, with only a $10 list",
       "2",
       {{"NEW10.TXT", "C000003\r\n"}},
       'y',
       false,
       {" <*> Sam Sysop is UpDating the VaroRA SID Database list.",
        " <*> No NEW $25 SID numbers available to add to database!", " <*> NEW25.TXT is missing!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // UpdateLog stops at the first exit line it meets, so lines left from an earlier case would be
    // returned in place of this one's.
    std::filesystem::remove(door_.door_dir() + "VARO_07.LOG");
    // Files returns a map of its own, so deleting while looping over it disturbs nothing. The
    // configuration goes too, which is why Configure comes after this.
    for (const auto& [name, contents] : Files())
      std::filesystem::remove_all(door_.door_dir() + name);
    door_.WriteDoorFile("ACTIVE10.DAT", "A000001\r\n");
    door_.WriteDoorFile("ACTIVE25.DAT", "B000002\r\n");
    for (const auto& [name, contents] : c.files)
      door_.WriteDoorFile(name, contents);
    Configure(c.menu_mode);
    // Taken once everything is written, so that any later difference comes from the run.
    std::map<std::string, std::string> before = Files();
    RunResult result = Update(c.answer, c.box);
    EXPECT_EQ(result.exit_code, 0) << StripAnsi(result.screen);
    EXPECT_EQ(UpdateLog(), c.log);
    EXPECT_EQ(Files(), before);
    bool box_shown =
        StripAnsi(result.screen).find("No new $10 or $25 SID lists") != std::string::npos;
    EXPECT_EQ(box_shown, c.box);
  }
}

// A vendor list that is not text is left as it is, for the sysop to mend; one with lines no
// caller can redeem is merged, and the log says where they are; a byte-order mark and used
// markers are left out.
TEST_F(ListUpdateTest, VendorListsAreLookedAtFirst) {
  struct Case {
    const char* what;
    std::string vendor;
    std::string merged;  // empty: not merged
    std::vector<std::string> log;
  };
  const std::string start = " <*> Sam Sysop is UpDating the VaroRA SID Database list.";
  const std::string adding = " <*> Adding new $10 SID numbers to ACTIVE10.DAT";
  const std::string added = " <*> New $10 SID numbers successfully added to ACTIVE10.DAT";
  const Case cases[] = {
      {"UTF-16",
       std::string("\xff\xfe"
                   "1\0"
                   "6\0\r\0\n\0",
                   10),
       "",
       {start, " <E> NEW10.TXT is UTF-16 text, not a list of plain lines: not merged"}},
      {"UTF-16 without a byte-order mark",
       std::string("1\0"
                   "6\0\r\0\n\0",
                   8),
       "",
       {start, " <E> NEW10.TXT is not a text file (line 1): not merged"}},
      {"control byte on line 3",
       "C000003\r\nD000004\r\nE\x01\r\n",
       "",
       {start, " <E> NEW10.TXT is not a text file (line 3): not merged"}},
      {"blanks and short lines",
       " C000003\r\n12345\r\nD000004 \r\n\r\n1\r\n\x1a",
       "A000001\r\nC000003\r\n12345\r\nD000004\r\n\r\n1\r\n",
       {start, adding, " <*> NEW10.TXT: 2 lines are shorter than a SID, the first at line 2",
        added}},
      {"UTF-8 byte-order mark",
       "\xef\xbb\xbf"
       "C000003\r\nD000004\r\n",
       "A000001\r\nC000003\r\nD000004\r\n",
       {start, adding, " <*> NEW10.TXT: UTF-8 byte-order mark left out", added}},
      {"used markers, in any spacing and with anything behind",
       " *USED*\r\nC000003\r\n *USED*OLD\r\n*USED*\r\n",
       "A000001\r\nC000003\r\n",
       {start, adding, " <*> NEW10.TXT: 3 used markers, not added", added}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(door_.door_dir() + "VARO_07.LOG");
    for (const auto& [name, contents] : Files())
      std::filesystem::remove_all(door_.door_dir() + name);
    // With the $10 kind alone on offer, no lines about a $25 list mix with the expected log.
    Configure("1");
    door_.WriteDoorFile("ACTIVE10.DAT", "A000001\r\n");
    door_.WriteDoorFile("NEW10.TXT", c.vendor);
    std::map<std::string, std::string> before = Files();
    RunResult result = Update('y');
    EXPECT_EQ(result.exit_code, 0) << StripAnsi(result.screen);
    EXPECT_EQ(UpdateLog(), c.log);
    // Comparing the whole directory also shows that NEW10.TXT keeps its name and bytes and that no
    // backup was made.
    if (c.merged.empty()) {
      EXPECT_EQ(Files(), before);
      // The sysop sees the same message as the log, without its five-character mark " <E> ", which
      // substr(5) cuts off.
      EXPECT_NE(StripAnsi(result.screen).find(c.log.back().substr(5)), std::string::npos);
    } else {
      EXPECT_EQ(door_.ReadDoorFile("ACTIVE10.DAT"), c.merged);
      // What the merge leaves out, such as the byte-order mark or the used markers, is still in
      // the backup.
      EXPECT_EQ(door_.ReadDoorFile("VARO_10.BAK"), c.vendor);
    }
  }
}

// The vendor list put back after an update cut short (as the recovery says) and merged again:
// the SID a caller redeemed in between is not sold a second time.
TEST_F(ListUpdateTest, ASoldSidComesBackWithNoSecondMerge) {
  Configure("1");
  door_.WriteDoorFile("ACTIVE10.DAT", "");
  const std::string vendor = "1500000\r\n1500001\r\n1500002\r\n";
  door_.WriteDoorFile("NEW10.TXT", vendor);
  ASSERT_EQ(Update('y').exit_code, 0);
  // The first and third numbers are redeemed in separate calls, leaving an unsold one between
  // them. The key is E because one kind alone is on the menu.
  for (const char* sid : {"1500000", "1500002"}) {
    RunResult r = door_.Run({"7"}, redeem::Redeem("e", {sid}));
    ASSERT_EQ(r.exit_code, 0) << StripAnsi(r.screen);
  }
  // A redeemed number is overwritten by the marker in its own place, so the active list no longer
  // tells which numbers were sold.
  ASSERT_EQ(door_.ReadDoorFile("ACTIVE10.DAT"), " *USED*\r\n1500001\r\n *USED*\r\n");
  std::filesystem::rename(door_.door_dir() + "VARO_10.BAK", door_.door_dir() + "NEW10.TXT");

  // The log now holds the first update and both redemptions, and UpdateLog would return the first
  // of these calls.
  std::filesystem::remove(door_.door_dir() + "VARO_07.LOG");
  ASSERT_EQ(Update('y').exit_code, 0);
  // The vendor's backup was renamed away, so the active list's backup is the one old copy to be
  // removed here.
  EXPECT_EQ(UpdateLog(), (std::vector<std::string>{
                             " <*> Sam Sysop is UpDating the VaroRA SID Database list.",
                             " <*> Adding new $10 SID numbers to ACTIVE10.DAT",
                             " <*> NEW10.TXT: 2 SIDs already redeemed, not added",
                             " <*> Removing old copy of ACTIVE10.BAK",
                             " <*> New $10 SID numbers successfully added to ACTIVE10.DAT",
                         }));
  // Both markers are dropped and both sold numbers held back. The unsold 1500001 was in the old
  // list and in the vendor's, and so appears twice.
  EXPECT_EQ(door_.ReadDoorFile("ACTIVE10.DAT"), "1500001\r\n1500001\r\n");

  // A further try at a sold number must be refused as invalid and must add no second record to
  // USED10.DAT.
  RunResult again = door_.Run({"7"}, redeem::Redeem("e", {"1500000"}));
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_EQ(Occurrences(door_.ReadDoorFile("VARO_07.LOG"), "entered INVALID (1500000) SID"), 1u);
  EXPECT_EQ(Occurrences(door_.ReadDoorFile("USED10.DAT"), " <$> 1500000 - "), 1u);
}

// A merge that cannot go ahead ends the run as a runtime error, before any backup or list is
// given up.
TEST_F(ListUpdateTest, FailedMergeKeepsEveryList) {
  struct Case {
    const char* what;
    bool active_exists;
    bool vendor_is_directory;
    int error;
  };
  const Case cases[] = {
      {"active list missing", false, false, 2},
      {"vendor list a directory", true, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all is used because NEW10.TXT may be a directory; it does not mind a name that is
    // missing.
    for (const char* name : {"NEW10.TXT", "ACTIVE10.DAT", "VARRA07.ERR", "TEMPFILE.10"})
      std::filesystem::remove_all(door_.door_dir() + name);
    if (c.active_exists) door_.WriteDoorFile("ACTIVE10.DAT", "A000001\r\n");
    if (c.vendor_is_directory)
      std::filesystem::create_directory(door_.door_dir() + "NEW10.TXT");
    else
      door_.WriteDoorFile("NEW10.TXT", "C000003\r\n");
    door_.WriteDoorFile("ACTIVE10.BAK", "older backup\r\n");
    door_.WriteDoorFile("VARO_10.BAK", "older vendor list\r\n");
    std::map<std::string, std::string> before = Files();
    // The script has no Q at the end, as Update's would, because the run stops at the error and
    // does not come back to the menu.
    RunResult result =
        door_.Run({"7"}, {{"Hit <Enter> Key", "\r"}, {"Select [", "u"}, {kConfirm, "y"}});
    EXPECT_EQ(result.exit_code, c.error);
    std::map<std::string, std::string> after = Files();
    // The error report and a partly written work file may be left behind; everything else must
    // match. The report itself is required below.
    after.erase("VARRA07.ERR");
    after.erase("TEMPFILE.10");
    EXPECT_EQ(after, before);
    EXPECT_TRUE(door_.DoorFileExists("VARRA07.ERR"));
  }
}

// The run killed at every file operation of the update: an active list always exists, it
// is the old list or the merged one, and the vendor's numbers are never lost.
TEST_F(ListUpdateTest, InterruptedUpdateNeverLeavesTheKindWithoutAList) {
  const std::string old_list = "A000001\r\n *USED*\r\nB000002\r\n";
  const std::string vendor = "C000003\r\nD000004\r\n";
  const std::string merged = "A000001\r\nB000002\r\nC000003\r\nD000004\r\n";
  Configure("1");
  // Puts back the same starting files before each run, so that an operation number from the traced
  // run means the same step in a killed one. VARO_10.BAK is removed, so any copy found later was
  // made by the run under test.
  auto prepare = [&] {
    std::filesystem::remove(door_.door_dir() + "VARO_07.LOG");
    for (const char* name : {"ACTIVE10.BAK", "VARO_10.BAK", "TEMPFILE.10", "VARRA07.ERR"})
      std::filesystem::remove(door_.door_dir() + name);
    door_.WriteDoorFile("ACTIVE10.DAT", old_list);
    door_.WriteDoorFile("NEW10.TXT", vendor);
    door_.WriteDoorFile("ACTIVE10.BAK", "older backup\r\n");
  };
  std::vector<ScriptStep> script = {
      {"Hit <Enter> Key", "\r"}, {"Select [", "u"}, {kConfirm, "y"}, {"Select [", "q"}};

  // Number the file operations of one whole run, and find those of the merge.
  prepare();
  std::string trace = door_.door_dir() + "trace.txt";
  RunOptions traced;
  traced.env = {{"VARORA_FAULT_TRACE", trace}};
  RunResult run = door_.Run({"7"}, script, traced);
  // The numbers are of use only if they come from a merge that went through to its end.
  ASSERT_NE(Occurrences(door_.ReadDoorFile("VARO_07.LOG"), "successfully added"), 0u)
      << door_.ReadDoorFile("VARO_07.LOG");
  // Zero stands for not found. The range runs from the first operation on the active list to the
  // last rename of the vendor list.
  long first = 0, last = 0;
  bool links_backup = false;
  {
    std::ifstream in(trace);
    long number;
    std::string name, path;
    // Each trace line is read as three fields parted by blanks, so a path with a blank in it would
    // put the reading out of step.
    while (in >> number >> name >> path) {
      if (path.find("ACTIVE10.DAT") != std::string::npos && first == 0) first = number;
      if (path.find("NEW10.TXT") != std::string::npos && name == "rename") last = number;
      // A link gives the active list a second name as its backup while the first name stays in
      // place, so there is no moment without an active list.
      links_backup = links_backup || name == "link";
    }
  }
  std::filesystem::remove(trace);
  ASSERT_GT(first, 0);
  ASSERT_GT(last, first);
  ASSERT_TRUE(links_backup);

  // Two operations past the last rename are tried as well, to cover a kill just after the merge
  // has finished.
  for (long n = first; n <= last + 2; ++n) {
    SCOPED_TRACE("killed before file operation " + std::to_string(n));
    prepare();
    RunOptions killed;
    killed.env = {{"VARORA_FAULT", std::to_string(n) + ":kill"}};
    door_.Run({"7"}, script, killed);
    ASSERT_TRUE(door_.DoorFileExists("ACTIVE10.DAT"));
    std::string active = door_.ReadDoorFile("ACTIVE10.DAT");
    EXPECT_TRUE(active == old_list || active == merged) << active;
    bool vendor_kept =
        door_.DoorFileExists("NEW10.TXT") && door_.ReadDoorFile("NEW10.TXT") == vendor;
    // While the active list is still the old one, the vendor's file must be waiting under its own
    // name, so that the update can be run again. A merged list with NEW10.TXT still there is
    // allowed: that is a kill between the two renames.
    EXPECT_TRUE(active != old_list || vendor_kept);
    // Once NEW10.TXT is gone, its numbers must be found complete in the backup.
    EXPECT_TRUE(vendor_kept || door_.ReadDoorFile("VARO_10.BAK") == vendor);
  }
}

}  // namespace

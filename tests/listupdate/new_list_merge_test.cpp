/*
 * Tests the merge of a vendor's new list into a kind's active list, and the lookup of that new
 * list's path. The tests work on real files in the fixture's directory: they write the lists, call
 * MergeNewList and compare the bytes of what is left. After a merge the active list holds its own
 * unused entries followed by the vendor's, the two inputs stand unchanged as backups, and the new
 * list and the scratch file are gone. After a merge that fails, the lists and the older backups
 * must be as they were.
 */
#include "listupdate/new_list_merge.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "frame/door_settings.h"
#include "sid/sid_list.h"
#include "tests/sid/sid_door_dir.h"
#include "tests/support/start_up_values.h"
#include "toolkit/run/run_end.h"

namespace {

class NewListMergeTest : public SidDoorDirTest {
 protected:
  // Opens the file anew because flock locks belong to an open file description: a lock still held
  // through another descriptor refuses this one even within the same process. The lock taken here
  // goes with the close. A file that cannot be opened counts as not free.
  bool LockIsFree(const std::string& name) const {
    int fd = ::open((dir_ + name).c_str(), O_RDONLY | O_CLOEXEC);
    bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return free;
  }
  // Both kinds get a new list's name, so a test can have one waiting for the kind it does not
  // merge.
  void SetUp() override {
    SidDoorDirTest::SetUp();
    Change(Settings, [&](DoorSettings& value) { value.Kind(SidKind::k10).new_list = "NEW10.TXT"; });
    Change(Settings, [&](DoorSettings& value) { value.Kind(SidKind::k25).new_list = "NEW25.TXT"; });
  }
};

TEST_F(NewListMergeTest, UnusedEntriesThenTheVendorsEntries) {
  struct Case {
    const char* what;
    std::string active;
    std::string vendor;
    std::string merged;
  };
  // In the second case the ten characters 3333333333 are cut to 3333333, the empty line stays,
  // 2222222 comes in twice, 1111111 is added although the active list has it, and the last line
  // gains the CR LF it lacked. The cut is for vendor lines only: the ten A's of an old line in the
  // third case stay whole.
  const Case cases[] = {
      {"used markers dropped", "A\r\n *USED*\r\nB\r\n", "C\r\nD\r\n", "A\r\nB\r\nC\r\nD\r\n"},
      {"vendor lines as they stand: LF ends, long, blank, duplicates", "1111111\r\n",
       "2222222\n3333333333\n\n2222222\n1111111",
       "1111111\r\n2222222\r\n3333333\r\n\r\n2222222\r\n1111111\r\n"},
      {"old lines never cut: a long one as it stands, a SID without its blanks, blank ones kept",
       "AAAAAAAAAA\r\n  1000000\r\n\r\n *USED*\n", "B\r", "AAAAAAAAAA\r\n1000000\r\n\r\nB\r\n"},
      {"vendor lines trimmed of blanks before the seven-character rule", "A\r\n",
       " 1600001\r\n1600002  \r\n\t1600003\t\r\n  \r\n 12 4567 89\r\n",
       "A\r\n1600001\r\n1600002\r\n1600003\r\n\r\n12 4567\r\n"},
      {"vendor list with an end-of-file mark", "A\r\n", "C\r\n\x1a", "A\r\nC\r\n"},
      {"UTF-8 byte-order mark left out", "A\r\n",
       "\xef\xbb\xbf"
       "1600001\r\n1600002\r\n",
       "A\r\n1600001\r\n1600002\r\n"},
      {"vendor used markers left out, in any spacing and with anything behind", "A\r\n",
       " *USED*\r\n1600001\r\n *USED*OLD\r\n*USED*\r\n\t*used*X \r\n*USED*O\r\n",
       "A\r\n1600001\r\n"},
      {"vendor used markers left out of a list in the door's form", "A\r\n",
       "1600001\r\n*USED*O\r\n1600002\r\n", "A\r\n1600001\r\n1600002\r\n"},
      {"empty active list", "", "C\r\n", "C\r\n"},
      {"empty vendor list", "A\r\n", "", "A\r\n"},
  };
  // The cases share one directory, so from the second on each merge also has to replace the
  // backups of the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("ACTIVE10.DAT", c.active);
    Write("NEW10.TXT", c.vendor);
    MergeNewList(SidKind::k10);
    EXPECT_EQ(Read("ACTIVE10.DAT"), c.merged);
    EXPECT_EQ(Read("ACTIVE10.BAK"), c.active);
    EXPECT_EQ(Read("VARO_10.BAK"), c.vendor);
    EXPECT_FALSE(Exists("NEW10.TXT"));
    EXPECT_FALSE(Exists("TEMPFILE.10"));
  }
}

// A SID sold once never goes back into the active list, whatever vendor list brings it.
TEST_F(NewListMergeTest, SidsTheRegisterNamesAreNotAdded) {
  const std::string header =
      " <!> VaroRA <> List of Used $10.00 SID Numbers <> VaroRA <!>\r\n"
      " <:> --------------------------------------------------- <:>\r\n"
      " <:>  SID NO - Caller Name      /   Date   /   Time      <:>\r\n"
      " <:> =================================================== <:>\r\n";
  struct Case {
    const char* what;
    std::string used;  // "": no register
    std::string vendor;
    std::string merged;
  };
  // In the third case the register names 1500000 and 1500002, so both copies of the first and the
  // blank-padded second are dropped. In the last, 1500001 is still added because its line lacks
  // the <$> mark, while the torn line is enough to keep 1500002 out. 150000 is added too: the
  // beginning of a redeemed SID is no match.
  const Case cases[] = {
      {"no register", "", "1500000\r\n1500001\r\n", "A\r\n1500000\r\n1500001\r\n"},
      {"only the header", header, "1500000\r\n", "A\r\n1500000\r\n"},
      {"redeemed ones left out, twice listed twice",
       header + " <$> 1500000 - Pat Caller on 12-25-26 at 10:00:00\r\n" +
           " <$> 1500002 - Ann Other on 12-25-26 at 10:01:00\r\n",
       "1500000\r\n1500001\r\n 1500002 \r\n1500000\r\n1500003\r\n", "A\r\n1500001\r\n1500003\r\n"},
      {"a torn last line, a name with control bytes, a line that is no SID line",
       header + " <$> 1500000 - Pat\x1a\x1b Caller on 12-25-26 at 10:00:00\r\n" +
           "1500001 was typed here by hand\r\n <$> 1500002",
       "1500000\r\n1500001\r\n1500002\r\n150000\r\n", "A\r\n1500001\r\n150000\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the register of the case before would still be there, and "no register" would
    // not be what is tested.
    std::filesystem::remove(dir_ + "USED10.DAT");
    if (!c.used.empty()) Write("USED10.DAT", c.used);
    Write("ACTIVE10.DAT", "A\r\n");
    Write("NEW10.TXT", c.vendor);
    MergeNewList(SidKind::k10);
    EXPECT_EQ(Read("ACTIVE10.DAT"), c.merged);
    EXPECT_EQ(Read("VARO_10.BAK"), c.vendor);
    // The merge may only read the register.
    if (!c.used.empty()) {
      EXPECT_EQ(Read("USED10.DAT"), c.used);
    }
  }
}

TEST_F(NewListMergeTest, OlderBackupsGiveWayAndTheOtherKindIsLeftAlone) {
  Write("ACTIVE25.DAT", "OLD\r\n");
  Write("ACTIVE25.BAK", "OLDER\r\n");
  Write("VARO_25.BAK", "OLDEST\r\n");
  Write("new25.txt", "NEW\r\n");  // found whatever its case
  Write("ACTIVE10.DAT", "TEN\r\n");
  Write("NEW10.TXT", "X\r\n");
  ::chmod((dir_ + "ACTIVE25.DAT").c_str(), 0660);
  MergeNewList(SidKind::k25);
  EXPECT_EQ(Read("ACTIVE25.DAT"), "OLD\r\nNEW\r\n");
  EXPECT_EQ(Read("ACTIVE25.BAK"), "OLD\r\n");
  EXPECT_EQ(Read("VARO_25.BAK"), "NEW\r\n");
  EXPECT_FALSE(Exists("new25.txt"));
  // The merged list keeps the old list's mode. A file newly made under the common umask 022 would
  // have 0644 instead.
  EXPECT_EQ(
      std::filesystem::status(dir_ + "ACTIVE25.DAT").permissions() & std::filesystem::perms::all,
      std::filesystem::perms(0660));
  EXPECT_EQ(Read("ACTIVE10.DAT"), "TEN\r\n");
  EXPECT_EQ(Read("NEW10.TXT"), "X\r\n");
}

// The order matters: the name is checked before any file exists, then with one whose case differs.
// The path returned has the spelling found on disk, and an empty file is enough.
TEST_F(NewListMergeTest, NewListPathNeedsANameAndAFile) {
  auto name = [](const char* text) {
    Change(Settings, [&](DoorSettings& value) { value.Kind(SidKind::k10).new_list = text; });
  };
  name("");
  EXPECT_EQ(NewListPath(SidKind::k10), "");
  name("NEW10.TXT");
  EXPECT_EQ(NewListPath(SidKind::k10), "");
  Write("New10.Txt", "");
  EXPECT_EQ(NewListPath(SidKind::k10), dir_ + "New10.Txt");
}

// A merge that cannot go ahead ends the run before any backup is deleted.
TEST_F(NewListMergeTest, FailureEndsTheRunWithTheBackupsKept) {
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
    // remove_all, since the name may stand for a file or a directory. The file left by the first
    // case would otherwise be in the way of the second's directory.
    std::filesystem::remove_all(dir_ + "NEW10.TXT");
    std::filesystem::remove(dir_ + "ACTIVE10.DAT");
    if (c.active_exists) Write("ACTIVE10.DAT", "A\r\n");
    if (c.vendor_is_directory)
      std::filesystem::create_directory(dir_ + "NEW10.TXT");
    else
      Write("NEW10.TXT", "C\r\n");
    // These texts differ from both lists, so a backup overwritten too early shows as well as a
    // deleted one.
    Write("ACTIVE10.BAK", "OLD BACKUP\r\n");
    Write("VARO_10.BAK", "OLD VENDOR\r\n");
    EXPECT_EQ(RunToEnd([] { MergeNewList(SidKind::k10); }), c.error);
    // The run's end unwound: the lock is free again and no scratch file is left.
    EXPECT_TRUE(LockIsFree(SidFiles(SidKind::k10).lock));
    EXPECT_FALSE(Exists("TEMPFILE.10"));
    EXPECT_EQ(Read("ACTIVE10.BAK"), "OLD BACKUP\r\n");
    EXPECT_EQ(Read("VARO_10.BAK"), "OLD VENDOR\r\n");
    // A missing active list must not be made by the failed merge, nor an existing one lost.
    EXPECT_EQ(Exists("ACTIVE10.DAT"), c.active_exists);
    if (c.active_exists) {
      EXPECT_EQ(Read("ACTIVE10.DAT"), "A\r\n");
    }
    // The vendor's list stays under its name, where a later merge can find it.
    EXPECT_TRUE(Exists("NEW10.TXT"));
  }
}

}  // namespace

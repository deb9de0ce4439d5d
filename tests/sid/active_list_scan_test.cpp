#include "sid/active_list_scan.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "sid/sid_list.h"
#include "tests/sid/sid_door_dir.h"
#include "tests/support/marked_list_model.h"
#include "tests/support/occurrences.h"
#include "toolkit/run/run_end.h"

namespace {

class ActiveListScanTest : public SidDoorDirTest {
 protected:
  std::size_t RegisterLines(const std::string& name) { return Occurrences(Read(name), " <$> "); }
};

TEST_F(ActiveListScanTest, MarksCountsAndRewritesTheList) {
  struct Case {
    std::string list;
    std::string sid;
    std::string rewritten;
    std::int64_t matches;
    std::int64_t active;
  };
  const Case cases[] = {
      {"1111111\r\n2222222\r\n3333333\r\n", "2222222", "1111111\r\n *USED*\r\n3333333\r\n", 1, 3},
      {"1111111\r\n2222222\r\n", "9999999", "1111111\r\n2222222\r\n", 0, 2},
      {"2222222\r\n1111111\r\n2222222\r\n", "2222222", " *USED*\r\n1111111\r\n *USED*\r\n", 2, 3},
      {"1111111\n\n2222222", "2222222", "1111111\n\n *USED*", 1, 3},
      // Lines of another length never match and are never cut.
      {"1111111xyz\r\n2222222abc\r\n", "2222222", "1111111xyz\r\n2222222abc\r\n", 0, 2},
      {"1000000\r\n10000001\r\n", "1000000", " *USED*\r\n10000001\r\n", 1, 2},
      {"10000001\r\n100000\r\n", "1000000", "10000001\r\n100000\r\n", 0, 2},
      // Blanks around an entry: compared without them, kept unless the entry is marked.
      {"  1000000\r\n  1000001\r\n1000002\r\n", "9999999", "  1000000\r\n  1000001\r\n1000002\r\n",
       0, 3},
      {"  1000000\r\n  1000001\r\n1000002\r\n", "1000001", "  1000000\r\n *USED*\r\n1000002\r\n", 1,
       3},
      // Only the marker itself is used; a line like it with a blank more is not.
      {"1000000 \t\r\n *USED*\r\n *USED* \r\n", "1000000", " *USED*\r\n *USED*\r\n *USED* \r\n", 1,
       2},
      {" *USED*\r\n *USED*\r\n", "1234567", " *USED*\r\n *USED*\r\n", 0, 0},
      {"1111111\r\n\x1a"
       "2222222\r\n",
       "2222222",
       "1111111\r\n\x1a"
       "2222222\r\n",
       0, 2},
      {"1111111\r\n2222222\r\n\x1a", "2222222", "1111111\r\n *USED*\r\n\x1a", 1, 2},
      {std::string("1111111\r\n 2222222\r\n\x1a\x1a\0\0", 22), "2222222",
       std::string("1111111\r\n *USED*\r\n\x1a\x1a\0\0", 21), 1, 2},
      {"abcdefg\r\n", "ABCDEFG", "abcdefg\r\n", 0, 1},  // case counts
      {"", "1234567", "", 0, 0},
  };
  for (const Case& c : cases) {
    Write("ACTIVE10.DAT", c.list);
    std::filesystem::remove(dir_ + "USED10.DAT");
    ActiveListScan scan = MarkSidUsed(SidKind::k10, c.sid, "PAT CALLER");
    EXPECT_TRUE(scan.list_found);
    EXPECT_EQ(Read("ACTIVE10.DAT"), c.rewritten) << c.list;
    EXPECT_EQ(scan.matches, c.matches) << c.list;
    EXPECT_EQ(scan.active, c.active) << c.list;
    EXPECT_EQ(RegisterLines("USED10.DAT"), static_cast<std::size_t>(c.matches)) << c.list;
    EXPECT_FALSE(Exists("TEMP.10"));
  }
}

// Lists in the door's form and lists in another: whether the list is marked in place,
// copied or left alone, the bytes are those of the copy.
class ActiveListFormTest : public ActiveListScanTest {
 protected:
  enum class Written { kNothing, kInPlace, kCopy };

  // The list's bytes after sid is redeemed, by the plain rule.
  static std::string Copied(const std::string& list, const std::string& sid) {
    return MarkByModel(list, sid).marked;
  }

  struct stat Stat(const std::string& name) {
    struct stat info {};
    EXPECT_EQ(::stat((dir_ + name).c_str(), &info), 0);
    return info;
  }

  // Marks sid in list; says how the list was written.
  Written Mark(const std::string& list, const std::string& sid) {
    Write("ACTIVE10.DAT", list);
    utimbuf long_ago{1000000000, 1000000000};
    ::utime((dir_ + "ACTIVE10.DAT").c_str(), &long_ago);
    ino_t before = Stat("ACTIVE10.DAT").st_ino;
    MarkSidUsed(SidKind::k10, sid, "PAT CALLER");
    struct stat after = Stat("ACTIVE10.DAT");
    if (after.st_ino != before) return Written::kCopy;
    return after.st_mtime == long_ago.modtime ? Written::kNothing : Written::kInPlace;
  }
};

std::string Lines(int count) {
  std::string list;
  for (int i = 0; i < count; ++i)
    list += std::to_string(1000000 + i) + "\r\n";
  return list;
}

TEST_F(ActiveListFormTest, OnlyTheMatchOfAListInTheDoorsFormIsWrittenInPlace) {
  struct Case {
    const char* what;
    std::string list;
    std::string sid;
    Written written;
  };
  const Case cases[] = {
      {"one match", Lines(100), "1000050", Written::kInPlace},
      {"a list of one entry", "1234567\r\n", "1234567", Written::kInPlace},
      {"no match", Lines(100), "7654321", Written::kNothing},
      {"no match, LF lines", "1000000\n1000001\n", "7654321", Written::kNothing},
      {"no match, lines of other lengths", " 1000000\n10000019\n", "1000001", Written::kNothing},
      {"LF lines after the match", Lines(5) + "1000005\n1000006789x\r\n1000007\x1a", "1000001",
       Written::kInPlace},
      {"the match on an LF line", Lines(5) + "1000005\n1000006\r\n", "1000005", Written::kInPlace},
      {"the match on a CR line", "1000005\r1000006\r", "1000006", Written::kInPlace},
      {"the last line without its CR LF", Lines(3) + "1000003", "1000003", Written::kInPlace},
      {"the match with blanks around it", Lines(3) + " 1000003 \r\n", "1000003", Written::kCopy},
      {"the same SID on two lines", Lines(3) + Lines(3), "1000002", Written::kCopy},
      {"a trailing Ctrl-Z", Lines(3) + "\x1a", "1000001", Written::kInPlace},
      {"the entry across a sector boundary", Lines(200), "1000170", Written::kCopy},
      {"the entry just before it", Lines(200), "1000169", Written::kInPlace},
      {"an empty list", "", "1234567", Written::kNothing},
  };
  for (const Case& c : cases) {
    std::string wanted = Copied(c.list, c.sid);
    EXPECT_EQ(Mark(c.list, c.sid), c.written) << c.what;
    EXPECT_TRUE(Read("ACTIVE10.DAT") == wanted) << c.what;
    EXPECT_FALSE(Exists("TEMP.10")) << c.what;
  }
}

// With no room for another byte anywhere the copy fails through the error path and leaves
// the list as it was, while a mark in place needs no room at all.
TEST_F(ActiveListFormTest, NoFreeSpace) {
  struct Case {
    std::string list;
    int exit_code;
    std::string after;
  };
  const std::string crlf = Lines(1000);
  const std::string twice = crlf + "1000009\r\n";  // two matches: marked in a copy
  const Case cases[] = {
      {crlf, 0, Copied(crlf, "1000009")},
      {twice, 101, twice},
  };
  EnsureUsedRegister(SidKind::k10);
  for (const Case& c : cases) {
    Write("ACTIVE10.DAT", c.list);
    // Files cannot grow past the register's block: a copy of the list does not fit.
    rlimit old_limit{};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, old_limit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int exit_code = RunToEnd([] { MarkSidUsed(SidKind::k10, "1000009", "PAT CALLER"); });
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(exit_code, c.exit_code);
    EXPECT_TRUE(Read("ACTIVE10.DAT") == c.after);
    EXPECT_FALSE(Exists("TEMP.10"));
  }
}

// Another node's work between this node's pass and its lock: the outcome is what a pass
// under the lock would give.
TEST_F(ActiveListFormTest, ChangesWhileWaitingForTheLock) {
  const std::string long_list = Lines(10000);  // more than one block
  auto mark_in_place = [&](int entry) {
    int fd = ::open((dir_ + "ACTIVE10.DAT").c_str(), O_WRONLY);
    ASSERT_EQ(::pwrite(fd, " *USED*", 7, 9 * entry), 7);
    ::close(fd);
  };
  std::string long_marked = long_list;
  long_marked.replace(9 * 9990, 7, " *USED*");
  std::string moved = Lines(3) + "1009990\r\n";
  struct Case {
    const char* what;
    std::string list;
    std::function<void()> change;
    std::int64_t matches, active;
    std::string after;
  };
  const Case cases[] = {
      {"the SID marked meanwhile", long_list, [&] { mark_in_place(9990); }, 0, 9999, long_marked},
      {"another entry of a short list marked meanwhile", Lines(20), [&] { mark_in_place(5); }, 1,
       19,
       [] {
         std::string list = Lines(20);
         list.replace(9 * 5, 7, " *USED*");
         return list.replace(9 * 10, 7, " *USED*");
       }()},
      {"the list replaced meanwhile", long_list,
       [&] {
         Write("NEW.DAT", moved);
         std::filesystem::rename(dir_ + "NEW.DAT", dir_ + "ACTIVE10.DAT");
       },
       1, 4, Lines(3) + " *USED*\r\n"},
  };
  for (const Case& c : cases) {
    Write("ACTIVE10.DAT", c.list);
    int lock = ::open((dir_ + "SID10.LCK").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const std::string sid = c.list.size() > 9 * 20 ? "1009990" : "1000010";
    ActiveListScan scan;
    std::thread node([&] { scan = MarkSidUsed(SidKind::k10, sid, "PAT CALLER"); });
    // Time for the pass; should it come after the change, the outcome is the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    c.change();
    ::close(lock);
    node.join();
    EXPECT_EQ(scan.matches, c.matches) << c.what;
    EXPECT_EQ(scan.active, c.active) << c.what;
    EXPECT_TRUE(Read("ACTIVE10.DAT") == c.after) << c.what;
  }
}

// A list the door may not write is copied as before (the copy keeps its mode); a
// directory it may not write fails through the error path like any other copy.
TEST_F(ActiveListFormTest, ReadOnlyListIsMarkedAsACopyWouldBe) {
  const std::string list = Lines(20);
  std::string wanted = Copied(list, "1000003");
  Write("ACTIVE10.DAT", list);
  ::chmod((dir_ + "ACTIVE10.DAT").c_str(), 0444);
  MarkSidUsed(SidKind::k10, "1000003", "PAT CALLER");
  EXPECT_TRUE(Read("ACTIVE10.DAT") == wanted);
  EXPECT_EQ(Stat("ACTIVE10.DAT").st_mode & 0777, 0444u);
  EXPECT_EQ(RegisterLines("USED10.DAT"), 1u);
}

TEST_F(ActiveListScanTest, CountDoesNotWrapAtSixteenBits) {
  std::string list;
  for (int i = 0; i < 70000; ++i)
    list += std::to_string(1000000 + i) + "\r\n";
  Write("ACTIVE25.DAT", list);
  ActiveListScan scan = MarkSidUsed(SidKind::k25, "1069999", "PAT CALLER");
  EXPECT_EQ(scan.active, 70000);
  EXPECT_EQ(scan.matches, 1);
  std::string rewritten = Read("ACTIVE25.DAT");
  EXPECT_EQ(rewritten.size(), list.size());
  EXPECT_EQ(rewritten.substr(rewritten.size() - 9), " *USED*\r\n");
}

TEST_F(ActiveListScanTest, MissingListIsReportedAndNothingIsCreated) {
  ActiveListScan scan = MarkSidUsed(SidKind::k10, "1234567", "PAT CALLER");
  EXPECT_FALSE(scan.list_found);
  EXPECT_FALSE(Exists("ACTIVE10.DAT"));
  EXPECT_FALSE(Exists("TEMP.10"));
}

TEST_F(ActiveListScanTest, ListKeepsItsNameCaseAndMode) {
  Write("active10.dat", " 1234567\n");  // copied, not marked in place
  ::chmod((dir_ + "active10.dat").c_str(), 0660);
  MarkSidUsed(SidKind::k10, "1234567", "PAT CALLER");
  EXPECT_EQ(Read("active10.dat"), " *USED*\n");
  EXPECT_FALSE(Exists("ACTIVE10.DAT"));
  struct stat info {};
  ASSERT_EQ(::stat((dir_ + "active10.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0660u);
}

TEST_F(ActiveListScanTest, LeftoverScratchIsDeleted) {
  Write("TEMP.10", "half a list");
  DeleteLeftoverScratch(SidKind::k10);
  EXPECT_FALSE(Exists("TEMP.10"));
  DeleteLeftoverScratch(SidKind::k10);  // nothing left: nothing to do
}

// A list that is not single-byte text is refused and left as it is, whatever the SID.
TEST_F(ActiveListScanTest, TextThatIsNotSingleBytesIsRefused) {
  struct Case {
    const char* what;
    std::string list;
    const char* log;
  };
  const Case cases[] = {
      {"a UTF-8 byte-order mark",
       "\xEF\xBB\xBF"
       "1000000\r\n1000001\r\n",
       "ACTIVE10.DAT begins with a byte-order mark (UTF-8): refused, left as it is"},
      {"UTF-16 with its mark",
       std::string("\xFF\xFE"
                   "1\0"
                   "0\0"
                   "0\0\r\0\n\0",
                   12),
       "ACTIVE10.DAT is UTF-16 text"},
      {"UTF-16 without a mark",
       std::string("1\0"
                   "0\0"
                   "0\0"
                   "0\0\r\0\n\0",
                   12),
       "ACTIVE10.DAT is UTF-16 text"},
      {"a NUL byte in the last line",
       std::string("1000000\r\n1000001\r\n10\0"
                   "0001\r\n",
                   27),
       "ACTIVE10.DAT is UTF-16 text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("ACTIVE10.DAT", c.list);
    ActiveListScan scan = MarkSidUsed(SidKind::k10, "1000000", "PAT CALLER");
    EXPECT_TRUE(scan.list_found);
    EXPECT_TRUE(scan.refused);
    EXPECT_EQ(scan.matches, 0);
    EXPECT_TRUE(Read("ACTIVE10.DAT") == c.list);
    EXPECT_EQ(RegisterLines("USED10.DAT"), 0u);
    EXPECT_NE(Read("VARO_001.LOG").find(c.log), std::string::npos) << Read("VARO_001.LOG");
  }
  // NUL bytes after the end-of-file mark are DOS padding, not text.
  Write("ACTIVE10.DAT", std::string("1000000\r\n\x1a\0\0", 12));
  ActiveListScan scan = MarkSidUsed(SidKind::k10, "1000000", "PAT CALLER");
  EXPECT_FALSE(scan.refused);
  EXPECT_EQ(scan.matches, 1);
}

// A run of Ctrl-Z across blocks before more text is a line's bytes, kept as they are.
TEST_F(ActiveListScanTest, ARunOfCtrlZBeforeTextIsPartOfALine) {
  std::string list = Lines(3) + std::string((1 << 17) + 5, '\x1a') + "x\r\n2000000\r\n2000001\r\n";
  Write("ACTIVE10.DAT", list);
  ActiveListScan scan = MarkSidUsed(SidKind::k10, "1000001", "PAT CALLER");
  EXPECT_EQ(scan.matches, 1);
  EXPECT_EQ(scan.active, 6);
  EXPECT_TRUE(Read("ACTIVE10.DAT") == MarkByModel(list, "1000001").marked);
}

}  // namespace

#include "sid/active_list_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "sid/sid_list.h"
#include "tests/sid/sid_door_dir.h"

namespace {

class ActiveListScanTest : public SidDoorDirTest {
 protected:
  std::size_t RegisterLines(const std::string& name) {
    std::string text = Read(name);
    std::size_t count = 0;
    for (std::size_t at = text.find(" <$> "); at != std::string::npos;
         at = text.find(" <$> ", at + 1))
      ++count;
    return count;
  }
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
      {"1111111\n\n2222222", "2222222", "1111111\r\n\r\n *USED*\r\n", 1, 3},
      {"1111111xyz\r\n2222222abc\r\n", "2222222", "1111111\r\n *USED*\r\n", 1, 2},
      {" *USED*\r\n *USED*\r\n", "1234567", " *USED*\r\n *USED*\r\n", 0, 0},
      {"1111111\r\n\x1a"
       "2222222\r\n",
       "2222222",
       "1111111\r\n\x1a"
       "222222\r\n",
       0, 2},
      {"1111111\r\n2222222\r\n\x1a", "2222222", "1111111\r\n *USED*\r\n", 1, 2},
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
  Write("active10.dat", "1234567\r\n");
  ::chmod((dir_ + "active10.dat").c_str(), 0660);
  MarkSidUsed(SidKind::k10, "1234567", "PAT CALLER");
  EXPECT_EQ(Read("active10.dat"), " *USED*\r\n");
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

}  // namespace

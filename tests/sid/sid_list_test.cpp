#include "sid/sid_list.h"

#include <gtest/gtest.h>

#include <regex>

#include "tests/sid/sid_door_dir.h"

namespace {

class SidListTest : public SidDoorDirTest {
 protected:
  std::vector<std::string> Entries(const std::string& contents) {
    Write("LIST.DAT", contents);
    DoorFile file = DoorFile::Open(dir_ + "LIST.DAT", OpenMode::kRead);
    SidListReader reader(file);
    std::vector<std::string> entries;
    std::string entry;
    while (reader.Next(entry))
      entries.push_back(entry);
    return entries;
  }
};

TEST_F(SidListTest, EntriesAreTheFirstSevenCharactersOfEachLine) {
  struct Case {
    std::string contents;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"1234567\r\n7654321\r\n", {"1234567", "7654321"}},
      {"1234567\n7654321\n", {"1234567", "7654321"}},  // saved by a Linux tool
      {"1234567\r7654321\r", {"1234567", "7654321"}},
      {"1234567890\r\n12\r\n", {"1234567", "12"}},
      {std::string(100000, '9') + "\r\n1234567", {"9999999", "1234567"}},
      {"1234567\r\n\r\n\n7654321\r\n", {"1234567", "", "", "7654321"}},
      {std::string("12\0"
                   "4567\r\n",
                   9),
       {std::string("12\0"
                    "4567",
                    7)}},
      {"\x80\xff\xdb\xb0"
       "123\r\n",
       {"\x80\xff\xdb\xb0"
        "123"}},
      {"1234567\r\n7654321", {"1234567", "7654321"}},  // no final line end
      {"1234567\r\n76\x1a"
       "54321\r\n1111111\r\n",
       {"1234567", "76"}},
      {"", {}},
      {"\r\n", {""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Entries(c.contents), c.entries) << c.contents.substr(0, 40);
}

TEST_F(SidListTest, WriterCutsEntriesAndEndsLinesInCrLf) {
  {
    DoorFile file = DoorFile::Open(dir_ + "OUT.DAT", OpenMode::kCreate);
    SidListWriter writer(file);
    for (std::string_view entry : {"1234567890", "", " *USED*", "12"})
      writer.Add(entry);
    writer.Flush();
    file.Close();
  }
  EXPECT_EQ(Read("OUT.DAT"), "1234567\r\n\r\n *USED*\r\n12\r\n");
}

TEST_F(SidListTest, RegisterGetsItsHeaderOnceAndOneLinePerSid) {
  EnsureUsedRegister(SidKind::k25);
  EnsureUsedRegister(SidKind::k25);
  const std::string header =
      " <!> VaroRA <> List of Used $25.00 SID Numbers <> VaroRA <!>\r\n"
      " <:> --------------------------------------------------- <:>\r\n"
      " <:>  SID NO - Caller Name      /   Date   /   Time      <:>\r\n"
      " <:> =================================================== <:>\r\n";
  EXPECT_EQ(Read("USED25.DAT"), header);
  for (std::size_t line = 0; line < 4; ++line)
    EXPECT_EQ(header.substr(line * 62, 62).size(), 62u);  // 60 characters and CR LF

  RegisterUsedSid(SidKind::k25, "1234567", "PAT CALLER");
  RegisterUsedSid(SidKind::k25, "7654321", "JO");
  std::string lines = Read("USED25.DAT").substr(header.size());
  std::regex expected(
      " <\\$> 1234567 - PAT CALLER on \\d\\d-\\d\\d-\\d\\d at \\d\\d:\\d\\d:\\d\\d\r\n"
      " <\\$> 7654321 - JO on \\d\\d-\\d\\d-\\d\\d at \\d\\d:\\d\\d:\\d\\d\r\n");
  EXPECT_TRUE(std::regex_match(lines, expected)) << lines;
}

TEST_F(SidListTest, RegisterCreatedWithHeaderWhenMissingAtTheFirstSid) {
  RegisterUsedSid(SidKind::k10, "1234567", "PAT CALLER");
  std::string text = Read("USED10.DAT");
  EXPECT_EQ(text.rfind(" <!> VaroRA <> List of Used $10.00 SID Numbers <> VaroRA <!>\r\n", 0), 0u);
  EXPECT_NE(text.find(" <$> 1234567 - PAT CALLER on "), std::string::npos);
}

TEST_F(SidListTest, FilesAreFoundInAnyCase) {
  Write("active10.dat", "1234567\r\n");
  EXPECT_EQ(SidFilePath(SidFiles(SidKind::k10).active), dir_ + "active10.dat");
  EXPECT_EQ(SidFilePath(SidFiles(SidKind::k25).active), dir_ + "ACTIVE25.DAT");
}

}  // namespace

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
    std::string_view entry;
    while (reader.Next(entry))
      entries.emplace_back(entry);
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

namespace {

// The copying rule written the plain way: each line cut to seven characters, the SID
// replaced by the used marker, CR LF after each.
std::string CopiedTheSlowWay(const std::string& list, const std::string& sid,
                             SidListCounts& counts) {
  std::string out;
  std::string entry;
  bool in_line = false;
  auto end_line = [&] {
    if (entry != kUsedMarker) ++counts.active;
    if (entry == sid) {
      ++counts.matches;
      entry = kUsedMarker;
    }
    out += entry + "\r\n";
    entry.clear();
    in_line = false;
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    char c = list[i];
    if (c == '\x1a') break;
    if (c == '\r' || c == '\n') {
      end_line();
      if (c == '\r' && i + 1 < list.size() && list[i + 1] == '\n') ++i;
      continue;
    }
    in_line = true;
    if (entry.size() < 7) entry += c;
  }
  if (in_line) end_line();
  return out;
}

TEST_F(SidListTest, CopyMarkingUsedMatchesThePlainRuleAcrossBlocks) {
  // Lines of every form, long enough to cross many blocks, the SID among them.
  const std::string forms[] = {"1234567\r\n",
                               "2345678\n",
                               "3456789\r",
                               " *USED*\r\n",
                               "12\r\n",
                               "\r\n",
                               "\n",
                               "7777777\r\n",
                               "7777777\n",
                               "77777770\r\n",
                               "x\t\x01yz\r\n",
                               "\x80\xfe"
                               "abcde\r\n",
                               std::string(70000, 'L') + "\r\n",
                               "7777777\r"};
  // Stretches of mixed lines and long stretches of lines already in written form.
  std::string list;
  unsigned state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  while (list.size() < 4 * kSidListBlockSize) {
    for (int i = 0; i < 3000; ++i) {
      std::size_t pick = next() % std::size(forms);
      if (pick == std::size(forms) - 2 && next() % 50 != 0) pick = 0;  // long lines rare
      list += forms[pick];
    }
    for (int i = 0; i < 12000; ++i)
      list += i == 9000 ? "7777777\r\n" : "1234567\r\n";
  }
  for (const std::string& tail : {std::string(), std::string("7777777"),
                                  std::string("\x1a"
                                              "7777777\r\n")}) {
    SidListCounts expected;
    std::string wanted = CopiedTheSlowWay(list + tail, "7777777", expected);
    Write("LIST.DAT", list + tail);
    DoorFile in = DoorFile::Open(dir_ + "LIST.DAT", OpenMode::kRead);
    DoorFile out = DoorFile::Open(dir_ + "COPY.DAT", OpenMode::kCreate);
    SidListReader reader(in);
    SidListWriter writer(out);
    SidListCounts counts = reader.CopyMarkingUsed(writer, "7777777");
    writer.Flush();
    out.Close();
    EXPECT_EQ(counts.matches, expected.matches);
    EXPECT_EQ(counts.active, expected.active);
    EXPECT_GT(counts.matches, 10);
    EXPECT_TRUE(Read("COPY.DAT") == wanted) << "tail " << tail.size();
  }
}

}  // namespace

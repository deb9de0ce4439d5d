/*
 * Holds the reading, copying and writing of SID lists, and the registers of used SIDs, to literal
 * tables and to two slow copies written out plainly. Each test puts its input into the scratch
 * directory, lets the code under test work on it there and compares the bytes or entries that come
 * out. Where a writer is used, it is flushed and its file closed before the result is read back.
 * The generated lists come from fixed seeds, so a failure repeats on the next run.
 */
#include "sid/sid_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <regex>

#include "tests/sid/sid_door_dir.h"
#include "toolkit/os/text_file.h"

namespace {

class SidListTest : public SidDoorDirTest {
 protected:
  // Calls Next until it returns false and copies each view into a string, so the result outlives
  // the reader and the file, which both end with this call.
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

// The merge copies what Next gives: a SID with blanks around it as the SID, every other line
// as it stands, never cut into another entry.
TEST_F(SidListTest, EntriesAreWholeLinesWithSidsTrimmed) {
  struct Case {
    std::string contents;
    std::vector<std::string> entries;
  };
  // Some literals are split in two because a hex or octal escape would otherwise take in the
  // digits behind it, and those holding a NUL give their length, since the NUL would end them. The
  // line of 100000 nines shows the length limit: the first 65536 characters are the entry and the
  // rest is dropped, not returned as a second entry.
  const Case cases[] = {
      {"1234567\r\n7654321\r\n", {"1234567", "7654321"}},
      {"1234567\n7654321\n", {"1234567", "7654321"}},  // saved by a Linux tool
      {"1234567\r7654321\r", {"1234567", "7654321"}},
      {"1234567890\r\n12\r\n", {"1234567890", "12"}},
      {"  1234567\r\n\t7654321 \r\n *USED*\r\n", {"1234567", "7654321", " *USED*"}},
      {"  12345\r\n *USED*X\r\n", {"  12345", "*USED*X"}},
      {std::string(100000, '9') + "\r\n1234567", {std::string(65536, '9'), "1234567"}},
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
      // A Ctrl-Z ends the list only as the end-of-file mark; elsewhere it is a character.
      {"1234567\r\n76\x1a"
       "54321\r\n1111111\r\n",
       {"1234567",
        "76\x1a"
        "54321",
        "1111111"}},
      {"12\x1a"
       "34\r\n1000000\r\n1007919\r\n",
       {"12\x1a"
        "34",
        "1000000", "1007919"}},
      {"1234567\r\n\x1a", {"1234567"}},
      {std::string("1234567\r\n\x1a\r\n\0\x1a\n", 14), {"1234567"}},
      {"12\x1a\r\n", {"12"}},
      {"1234567\r\n\x1a\r\n\x1a"
       "X",
       {"1234567", "\x1a",
        "\x1a"
        "X"}},
      // Across blocks: the bytes behind the mark are read ahead, not taken.
      {"1234567\r\n" + std::string(kSidListBlockSize - 10, '\n') + "\x1a" +
           std::string(kSidListBlockSize, '\r') + "7654321",
       [] {
         // The Ctrl-Z stands at offset 9 + (kSidListBlockSize - 10) = kSidListBlockSize - 1, the
         // last byte of the first block. Before it come the SID and kSidListBlockSize - 10 empty
         // lines. As text follows a whole block later, it is no mark: it makes an entry of its
         // own, ended by the first CR, and the other CRs give kSidListBlockSize - 1 empty entries.
         std::vector<std::string> entries(kSidListBlockSize - 9, "");
         entries[0] = "1234567";
         entries.push_back("\x1a");
         entries.insert(entries.end(), kSidListBlockSize - 1, "");
         entries.push_back("7654321");
         return entries;
       }()},
      {"1234567\r\n" + std::string(kSidListBlockSize - 10, '\n') + "\x1a" +
           std::string(kSidListBlockSize, '\r'),
       [] {
         // The same bytes without the final text: now only line ends follow the Ctrl-Z, so it is
         // the mark, and none of the CRs behind it gives an entry.
         std::vector<std::string> entries(kSidListBlockSize - 9, "");
         entries[0] = "1234567";
         return entries;
       }()},
      {"", {}},
      {"\r\n", {""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Entries(c.contents), c.entries) << c.contents.substr(0, 40);
}

TEST_F(SidListTest, WriterEndsLinesInCrLfAndCutsNothing) {
  // As long as a block, so that together with its CR LF it cannot fit into one.
  const std::string block_long(kSidListBlockSize, 'L');
  {
    DoorFile file = DoorFile::Open(dir_ + "OUT.DAT", OpenMode::kCreate);
    SidListWriter writer(file);
    for (std::string_view entry :
         {std::string_view("1234567890"), std::string_view(""), std::string_view(" *USED*"),
          std::string_view(block_long), std::string_view("12")})
      writer.Add(entry);
    // Flush has to come before Close, and Close before the file is read back, for the comparison
    // to see all the bytes.
    writer.Flush();
    file.Close();
  }
  // Comparing inside EXPECT_TRUE keeps a failure from printing the block-long text.
  EXPECT_TRUE(Read("OUT.DAT") == "1234567890\r\n\r\n *USED*\r\n" + block_long + "\r\n12\r\n");
}

TEST_F(SidListTest, RegisterGetsItsHeaderOnceAndOneLinePerSid) {
  EnsureUsedRegister(SidKind::k25);
  // The second call finds the register in place and must leave it alone; a second header would
  // fail the comparison below.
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
  // The clock is not fixed, so date and time are matched by their digits only. regex_match has to
  // use up the whole rest of the file, so a missing, doubled or additional line fails too.
  std::regex expected(
      " <\\$> 1234567 - PAT CALLER on \\d\\d-\\d\\d-\\d\\d at \\d\\d:\\d\\d:\\d\\d\r\n"
      " <\\$> 7654321 - JO on \\d\\d-\\d\\d-\\d\\d at \\d\\d:\\d\\d:\\d\\d\r\n");
  EXPECT_TRUE(std::regex_match(lines, expected)) << lines;
}

TEST_F(SidListTest, RegisterLineAfterATornLineBeginsALineOfItsOwn) {
  EnsureUsedRegister(SidKind::k10);
  std::string header = Read("USED10.DAT");
  // The last line has no line end. The next registration has to put CR LF behind it first, or the
  // new entry would run on in the same line as the torn one.
  Write("USED10.DAT", header + " <$> 12345");
  RegisterUsedSid(SidKind::k10, "7654321", "JO");
  std::string text = Read("USED10.DAT").substr(header.size());
  EXPECT_TRUE(text.starts_with(" <$> 12345\r\n <$> 7654321 - JO on ")) << text;
  EXPECT_TRUE(text.ends_with("\r\n"));
}

TEST_F(SidListTest, RegisterCreatedWithHeaderWhenMissingAtTheFirstSid) {
  RegisterUsedSid(SidKind::k10, "1234567", "PAT CALLER");
  std::string text = Read("USED10.DAT");
  // rfind with position 0 looks at the very start only, so this asks whether the file begins with
  // the header line.
  EXPECT_EQ(text.rfind(" <!> VaroRA <> List of Used $10.00 SID Numbers <> VaroRA <!>\r\n", 0), 0u);
  EXPECT_NE(text.find(" <$> 1234567 - PAT CALLER on "), std::string::npos);
}

TEST_F(SidListTest, FilesAreFoundInAnyCase) {
  Write("active10.dat", "1234567\r\n");
  EXPECT_EQ(SidFilePath(SidFiles(SidKind::k10).active), dir_ + "active10.dat");
  // No such file exists in the directory, so the path carries the name in capitals, whereas the
  // line above gives the name as it is spelled on disk.
  EXPECT_EQ(SidFilePath(SidFiles(SidKind::k25).active), dir_ + "ACTIVE25.DAT");
}

}  // namespace

namespace {

// The copying rule written the plain way: each line cut to seven characters, the SID
// replaced by the used marker, CR LF after each.
std::string CopiedTheSlowWay(const std::string& list, const std::string& sid,
                             SidListCounts& counts) {
  // Works byte by byte: characters gather in entry until a line end, where end_line trims, counts,
  // marks and appends the entry and clears it for the next line.
  std::string out;
  std::string entry;
  bool in_line = false;
  auto end_line = [&] {
    if (entry != kUsedMarker) {
      // Counted before the SID is replaced, so a redeemed SID adds to active as well as to
      // matches. Empty lines and entries of other lengths count as active too; only a line that is
      // exactly the used marker does not.
      ++counts.active;
      std::size_t first = entry.find_first_not_of(" \t");
      std::size_t last = entry.find_last_not_of(" \t");
      // Blanks go only if exactly seven characters remain. For "\t7654321 " first is 1 and last is
      // 7, and 7 - 1 + 1 = 7, so it is trimmed; for "  12345" the sum is 6 - 2 + 1 = 5 and the
      // line stays as it is.
      if (first != std::string::npos && last - first + 1 == 7) entry = entry.substr(first, 7);
    }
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
    // A Ctrl-Z ends the list only if nothing but Ctrl-Z, CR, LF and NUL follows up to the end. The
    // length 4 is needed to get the NUL into the set.
    if (c == '\x1a' && list.find_first_not_of(std::string("\x1a\r\n\0", 4), i) == list.npos) break;
    if (c == '\r' || c == '\n') {
      end_line();
      // Takes CR LF as one line end; without the skip the LF would add an empty entry.
      if (c == '\r' && i + 1 < list.size() && list[i + 1] == '\n') ++i;
      continue;
    }
    in_line = true;
    // Characters beyond 65536 are dropped but the line goes on, so the form of 70000 characters
    // gives a single entry of 65536.
    if (entry.size() < 65536) entry += c;
  }
  // Text without a final line end is still an entry, while a list that ends in a line end gets no
  // empty one added.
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
    // The shift drops the low bits, which repeat in short cycles in a generator of this kind and
    // would make the picks below regular.
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  while (list.size() < 4 * kSidListBlockSize) {
    for (int i = 0; i < 3000; ++i) {
      std::size_t pick = next() % std::size(forms);
      // The second form from the end is the 70000-character line. Only one pick of it in fifty
      // stands, about four in a stretch of 3000 lines; the others become the first form.
      if (pick == std::size(forms) - 2 && next() % 50 != 0) pick = 0;  // long lines rare
      // A form ending in a lone CR may be followed by the form that is a lone LF; the two then
      // join into one CR LF.
      list += forms[pick];
    }
    // A run of 12000 lines of nine bytes each, with the SID once, 81000 bytes into it, so that a
    // match has to be found in the middle of uniform lines.
    for (int i = 0; i < 12000; ++i)
      list += i == 9000 ? "7777777\r\n" : "1234567\r\n";
  }
  // Three ways to end: after a complete line, with the SID as an unfinished last line, which still
  // counts as a match, and with a Ctrl-Z that has text behind it. That last one makes an entry of
  // eight characters, which is no match.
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
    SidListCounts counts = reader.CopyEntries(writer, "7777777", UsedMarkers::kKeep);
    writer.Flush();
    out.Close();
    EXPECT_EQ(counts.matches, expected.matches);
    EXPECT_EQ(counts.active, expected.active);
    // Keeps the test from passing on lists in which the SID hardly occurs.
    EXPECT_GT(counts.matches, 10);
    EXPECT_TRUE(Read("COPY.DAT") == wanted) << "tail " << tail.size();
  }
}

}  // namespace

namespace {

class SidListCopyTest : public SidDoorDirTest {
 protected:
  // Returns the copy as a string because LineByLine writes to the same OUT.DAT. Without a value in
  // mark_used no entry is marked.
  std::string Copied(std::optional<std::string_view> mark_used, UsedMarkers used_markers) {
    DoorFile in = DoorFile::Open(dir_ + "IN.DAT", OpenMode::kRead);
    DoorFile out = DoorFile::Open(dir_ + "OUT.DAT", OpenMode::kCreate);
    SidListWriter writer(out);
    SidListReader(in).CopyEntries(writer, mark_used, used_markers);
    writer.Flush();
    out.Close();
    return Read("OUT.DAT");
  }

  // What a copy line by line through TextReader and TextWriter gives.
  std::string LineByLine(std::optional<std::string_view> mark_used, UsedMarkers used_markers) {
    DoorFile in = DoorFile::Open(dir_ + "IN.DAT", OpenMode::kRead);
    DoorFile out = DoorFile::Open(dir_ + "OUT.DAT", OpenMode::kCreate);
    TextReader reader(in);
    TextWriter writer(out);
    std::string line;
    while (reader.ReadLine(line)) {
      // The marker is kept out of the trimming, as its leading blank belongs to it.
      if (line != kUsedMarker) {
        std::size_t first = line.find_first_not_of(" \t");
        std::size_t last = line.find_last_not_of(" \t");
        if (first != std::string::npos && last - first + 1 == kEntryLength)
          line = line.substr(first, kEntryLength);
      }
      // Marking is decided before dropping: an entry marked in this copy is written even under
      // kDrop, which leaves out only the markers the list already held.
      if (mark_used && line == *mark_used)
        writer.WriteLine(kUsedMarker);
      else if (used_markers == UsedMarkers::kKeep || line != kUsedMarker)
        writer.WriteLine(line);
    }
    writer.Flush();
    out.Close();
    return Read("OUT.DAT");
  }
};

TEST_F(SidListCopyTest, DroppingUsedMarkersTakesLinesAsTheReaderReadsThem) {
  struct Case {
    std::string contents;
    std::string copied;
  };
  // " *USED*X" has seven characters once trimmed and is not the marker, so kDrop keeps it as
  // "*USED*X". In "\0003" the escape is \000 and the 3 is a character; the length 7 keeps the NUL
  // inside the string.
  const Case cases[] = {
      {"1234567\r\n *USED*\r\n7654321\r\n", "1234567\r\n7654321\r\n"},
      {"A\nB\rC\r\n\r\nD", "A\r\nB\r\nC\r\n\r\nD\r\n"},
      {"ABCDEFGHIJ\r\n *USED*X\r\n", "ABCDEFGHIJ\r\n*USED*X\r\n"},
      {" 7654321\t\r\n", "7654321\r\n"},
      {"1234567\r\n\x1a"
       "7654321\r\n",
       "1234567\r\n\x1a"
       "7654321\r\n"},
      {"1234567\r\n\x1a\r\n", "1234567\r\n"},
      {"12\x1a", "12\r\n"},
      {std::string("1\t2\0003\r\n", 7), std::string("1\t2\0003\r\n", 7)},
      {"", ""},
  };
  for (const Case& c : cases) {
    Write("IN.DAT", c.contents);
    EXPECT_EQ(Copied(std::nullopt, UsedMarkers::kDrop), c.copied) << c.contents;
  }
}

// Random lists, large enough to cross many blocks, mixing the lines the door writes with
// every kind of odd line: the block copy must agree with the line-by-line copy.
TEST_F(SidListCopyTest, AgreesWithLineByLineCopy) {
  std::mt19937 random(7);
  const std::string pieces[] = {"1234567\r\n",
                                " *USED*\r\n",
                                "7654321\r\n",
                                "\r\n",
                                "12\r\n",
                                "ABCDEFGHIJK\r\n",
                                "LF only\n",
                                "CR only\r",
                                " *USED*\n",
                                "tab\there\r\n",
                                std::string("nul\0\r\n", 6),
                                "\xe9\xe8\xff\xfe\xfd\xfc\xfb\r\n"};
  for (int round = 0; round < 6; ++round) {
    std::string contents;
    // The sizes run from 50000 to 400005 bytes, in steps that are no round number, so the lists
    // end at different places within a block.
    std::size_t target = 50000 + static_cast<std::size_t>(round) * 70001;
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    // Three lines in four are the plain SID line, which gives runs of it broken by odd lines.
    while (contents.size() < target)
      contents += random() % 4 ? pieces[0] : pieces[pick(random)];
    // Takes away one byte only: a CR LF leaves its CR, which still ends the line, while a lone LF
    // or CR goes altogether.
    if (round % 2) contents.pop_back();  // an unfinished last line
    // Only end-of-file bytes stand here, so both copies have to stop at the first Ctrl-Z.
    if (round == 5) contents += "\x1a\r\n\x1a";
    Write("IN.DAT", contents);
    for (std::optional<std::string_view> mark_used :
         {std::optional<std::string_view>(), std::optional<std::string_view>("7654321")}) {
      for (UsedMarkers used_markers : {UsedMarkers::kKeep, UsedMarkers::kDrop}) {
        // The two calls share IN.DAT and OUT.DAT, so the expected text is taken into a string
        // before the copy under test runs.
        std::string expected = LineByLine(mark_used, used_markers);
        EXPECT_TRUE(Copied(mark_used, used_markers) == expected)
            << "round " << round << " marking " << mark_used.value_or("none") << " dropping "
            << (used_markers == UsedMarkers::kDrop);
      }
    }
  }
}

}  // namespace

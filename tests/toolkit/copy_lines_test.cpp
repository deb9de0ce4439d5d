/*
 * Runs CopyLines on small hand-written lists and on long random ones and compares the bytes that
 * come out. WriteInput fills "in" in a directory made for the test, and Copied runs the copy from
 * "in" to "out" and returns the bytes of "out". LineByLine does the same job with TextReader and
 * TextWriter and is the yardstick for the random lists. Both recreate the same "out", so each
 * returns its result as a string before the other runs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "toolkit/text_file.h"

namespace {

class CopyLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the directory's name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/varora-copy-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    dir_ = std::string(pattern) + "/";
  }
  // rmdir removes only an empty directory: a test that writes another file here must unlink it
  // too.
  void TearDown() override {
    ::unlink((dir_ + "in").c_str());
    ::unlink((dir_ + "out").c_str());
    ::rmdir(dir_.c_str());
  }

  void WriteInput(const std::string& contents) const {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // a copy opens it.
    std::ofstream(dir_ + "in", std::ios::binary | std::ios::trunc) << contents;
  }

  std::string Copied(std::size_t keep, std::optional<std::string_view> skip) const {
    DoorFile in = DoorFile::Open(dir_ + "in", OpenMode::kRead);
    DoorFile out = DoorFile::Open(dir_ + "out", OpenMode::kCreate);
    CopyLines(in, out, keep, skip);
    out.Close();
    std::ifstream result(dir_ + "out", std::ios::binary);
    std::stringstream bytes;
    bytes << result.rdbuf();
    return bytes.str();
  }

  // What a copy line by line through TextReader and TextWriter gives.
  std::string LineByLine(std::size_t keep, std::optional<std::string_view> skip) const {
    DoorFile in = DoorFile::Open(dir_ + "in", OpenMode::kRead);
    DoorFile out = DoorFile::Open(dir_ + "out", OpenMode::kCreate);
    TextReader reader(in);
    TextWriter writer(out);
    std::string line;
    // The cut to keep comes before the comparison with skip: at keep 7 the line " *USED*X" reads
    // as " *USED*" and is dropped.
    while (reader.ReadLine(line, keep))
      if (!skip || line != *skip) writer.WriteLine(line);
    writer.Flush();
    out.Close();
    std::ifstream result(dir_ + "out", std::ios::binary);
    std::stringstream bytes;
    bytes << result.rdbuf();
    return bytes.str();
  }

  std::string dir_;
};

TEST_F(CopyLinesTest, LinesAsTheReaderReadsThem) {
  struct Case {
    std::string contents;
    std::string copied;
  };
  // LF, CR and CR LF each end a line and are written as CR LF. 0x1A ends the list, but text before
  // it on its line still counts. The string with a NUL is given its length, 7, or it would stop at
  // the NUL.
  const Case cases[] = {
      {"1234567\r\n *USED*\r\n7654321\r\n", "1234567\r\n7654321\r\n"},
      {"A\nB\rC\r\n\r\nD", "A\r\nB\r\nC\r\n\r\nD\r\n"},
      {"ABCDEFGHIJ\r\n *USED*X\r\n", "ABCDEFG\r\n"},
      {"1234567\r\n\x1a"
       "7654321\r\n",
       "1234567\r\n"},
      {"12\x1a", "12\r\n"},
      {std::string("1\t2\0003\r\n", 7), std::string("1\t2\0003\r\n", 7)},
      {"", ""},
  };
  for (const Case& c : cases) {
    WriteInput(c.contents);
    EXPECT_EQ(Copied(7, " *USED*"), c.copied) << c.contents;
  }
}

// Random lists, large enough to cross many blocks, mixing the lines the door writes with
// every kind of odd line: the block copy must agree with the line-by-line copy.
TEST_F(CopyLinesTest, AgreesWithLineByLineCopy) {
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
    std::size_t target = 50000 + static_cast<std::size_t>(round) * 70001;
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    // Three draws in four add the plain "1234567" line, the fourth adds one of the twelve pieces.
    while (contents.size() < target)
      contents += random() % 4 ? pieces[0] : pieces[pick(random)];
    // One byte goes, so a CR LF ending is left as a lone CR. Round 5 is odd too: its 0x1A follows
    // a line cut this way.
    if (round % 2) contents.pop_back();  // an unfinished last line
    if (round == 5)
      contents +=
          "\x1a"
          "after the end\r\n";
    WriteInput(contents);
    // 7 is the length of " *USED*", 3 cuts lines too short to equal it, and npos cuts nothing.
    for (std::size_t keep : {std::size_t{7}, std::size_t{3}, std::string::npos}) {
      for (std::optional<std::string_view> skip :
           {std::optional<std::string_view>(" *USED*"), std::optional<std::string_view>(),
            std::optional<std::string_view>("")}) {
        std::string expected = LineByLine(keep, skip);
        EXPECT_EQ(Copied(keep, skip), expected)
            << "round " << round << " keep " << keep << " skip " << (skip ? *skip : "none");
      }
    }
  }
}

}  // namespace

/*
 * Writes known bytes to a temporary file and reads them back through TextReader, to fix what ends
 * a line, what ends the file and how much of a long line is kept. ReadAll does the round trip for
 * both tests.
 */
#include "toolkit/os/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadAll(const std::string& contents, std::size_t keep) {
  char name[] = "/tmp/varora-text-XXXXXX";
  int fd = ::mkstemp(name);
  ::write(fd, contents.data(), contents.size());
  ::close(fd);
  DoorFile file = DoorFile::Open(name, OpenMode::kRead);
  TextReader reader(file);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line, keep))
    lines.push_back(line);
  ::unlink(name);
  return lines;
}

TEST(TextReaderTest, LineEndsAndEndOfFile) {
  struct Case {
    std::string contents;
    std::vector<std::string> lines;
  };
  // With seven characters kept, "ABCDEFGHIJ" gives "ABCDEFG" and the next line is "K": the rest is
  // skipped, not returned as a line. Byte 0x1A ends the text even with more behind it. Those
  // literals are split because a following A or C would be read as part of the hex escape.
  const Case cases[] = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},
      {"A\rB\r", {"A", "B"}},
      {"A\r\n\r\nB", {"A", "", "B"}},
      {"A\r\nB\x1a"
       "C\r\n",
       {"A", "B"}},
      {"\x1a"
       "A",
       {}},
      {"", {}},
      {"ABCDEFGHIJ\r\nK", {"ABCDEFG", "K"}},
      {std::string("A\0B\r\n", 5), {std::string("A\0B", 3)}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadAll(c.contents, 7), c.lines) << c.contents;
}

TEST(TextReaderTest, LinesAcrossBlockBoundaries) {
  std::string contents;
  std::vector<std::string> expected;
  // Each number has seven digits, so nothing is cut. Three lines take 9 + 8 + 8 = 25 bytes, an odd
  // step that moves the line ends, CR LF pairs included, across block edges.
  for (int i = 0; i < 30000; ++i) {
    std::string sid = std::to_string(1000000 + i);
    contents += sid + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    expected.push_back(sid);
  }
  EXPECT_EQ(ReadAll(contents, 7), expected);
}

}  // namespace

/*
 * Writes lists byte by byte into a scratch directory and checks what CheckVendorList reports on
 * each. The result is either the number of the first line that is not plain text or, when that
 * number is 0, the counts of entries, short lines and used markers. One table covers line ends,
 * blanks, byte-order marks and control bytes. A second test stretches lists past 64 KB, so that
 * line numbers and a pending Ctrl-Z have to be carried from block to block.
 */
#include "listupdate/vendor_list.h"

#include <gtest/gtest.h>

#include "tests/sid/sid_door_dir.h"

namespace {

class VendorListTest : public SidDoorDirTest {};

TEST_F(VendorListTest, TextAndShortLines) {
  struct Case {
    const char* what;
    std::string contents;
    // Lines are numbered from 1, and 0 means none. A short line has fewer than seven characters
    // once trimmed and is still an entry: five lines with two short ones give 5 entries.
    std::int64_t bad_line, short_lines, first_short;
    std::int64_t entries = 0, used_markers = 0;
    bool utf8_mark = false, utf16 = false;
  };
  // Texts with a NUL need an explicit length, since a char pointer would end at the first one.
  // Literals are split where a digit follows an escape, or the digit would be read as part of it.
  const Case cases[] = {
      {"SIDs", "1600001\r\n1600002\n1600003\r1600004", 0, 0, 0, 4},
      {"blanks, tabs and empty lines", " 1600001 \r\n\t1600002\r\n\r\n   \r\n", 0, 0, 0, 4},
      {"short lines once trimmed", "1600001\r\n 12345 \r\n1600002\r\n1\r\n1234567\r\n", 0, 2, 2, 5},
      {"a long line is not short", "1234567890\r\n12 4\r\n", 0, 1, 2, 2},
      {"end-of-file mark", std::string("1600001\r\n\x1a\r\n\0\x1a", 13), 0, 0, 0, 1},
      {"UTF-8 byte-order mark",
       "\xef\xbb\xbf"
       "1600001\r\n1600002\r\n",
       0, 0, 0, 2, 0, true},
      {"UTF-8 byte-order mark before a blank", "\xef\xbb\xbf 12\r\n", 0, 1, 1, 1, 0, true},
      {"used markers in any spacing, with anything behind",
       "1600001\r\n *USED*\r\n*USED*\r\n\t *used*OLD  \r\n*USED*O\r\n  *USED\r\n", 0, 1, 6, 2, 4},
      {"UTF-16",
       std::string("\xff\xfe"
                   "1\0"
                   "6\0\r\0\n\0",
                   10),
       1, 0, 0, 0, 0, false, true},
      {"UTF-16, big end first",
       std::string("\xfe\xff\0"
                   "1\0"
                   "6",
                   6),
       1, 0, 0, 0, 0, false, true},
      {"NUL byte",
       std::string("1600001\r\n1600\0"
                   "002\r\n",
                   17),
       2, 0, 0},
      {"control byte",
       "1600001\r\n1600002\r\n16\x01"
       "0003\r\n",
       3, 0, 0},
      {"escape", "\x1b[2J1600001\r\n", 1, 0, 0},
      {"Ctrl-Z inside",
       "1600001\r\n16\x1a"
       "00002\r\n",
       2, 0, 0},
      {"Ctrl-Z before more lines", "1600001\r\n\x1a\r\n1600002\r\n", 2, 0, 0},
      {"the first bad line after short ones", "12\r\n1600001\r\n\x02\r\n\x03\r\n", 3, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("NEW10.TXT", c.contents);
    VendorListCheck check = CheckVendorList(dir_ + "NEW10.TXT");
    EXPECT_EQ(check.bad_line, c.bad_line);
    EXPECT_EQ(check.utf16, c.utf16);
    // For a refused list only the line number and the UTF-16 flag are binding.
    if (c.bad_line == 0) {
      EXPECT_EQ(check.short_lines, c.short_lines);
      EXPECT_EQ(check.first_short, c.first_short);
      EXPECT_EQ(check.entries, c.entries);
      EXPECT_EQ(check.used_markers, c.used_markers);
      EXPECT_EQ(check.utf8_mark, c.utf8_mark);
    }
  }
}

TEST_F(VendorListTest, LinesAcrossBlocks) {
  // A Ctrl-Z at the end of one block with more lines in the next, and short lines counted
  // across blocks.
  std::string lines;
  // Stops at 7281 lines, 65529 bytes; with the 4 bytes of the short line the Ctrl-Z lands at
  // offset 65533, just below 64 KB.
  while (lines.size() < (1u << 16) - 9)
    lines += "1600001\r\n";
  std::string tail(std::string("\x1a") + std::string(1u << 16, '\r') + "X");
  Write("NEW10.TXT", lines + "12\r\n" + tail);
  VendorListCheck check = CheckVendorList(dir_ + "NEW10.TXT");
  std::int64_t count = static_cast<std::int64_t>(lines.size() / 9);
  // The line reported is that of the Ctrl-Z, 7281 + 2 = 7283, although only the X, 65537 bytes
  // further on, shows that it does not end the file.
  EXPECT_EQ(check.bad_line, count + 2);

  Write("NEW10.TXT", lines + " 12\r\n" + lines + "\x1a\r\n");
  check = CheckVendorList(dir_ + "NEW10.TXT");
  EXPECT_EQ(check.bad_line, 0);
  EXPECT_EQ(check.short_lines, 1);
  EXPECT_EQ(check.first_short, count + 1);
}

}  // namespace

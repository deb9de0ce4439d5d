#include "sid/invalid_sid_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/sid/sid_door_dir.h"
#include "toolkit/door_toolkit.h"

namespace {

class InvalidSidCountTest : public SidDoorDirTest {
 protected:
  std::string File() const { return Read("SIDTRIES.DAT"); }
  const std::string today_ = DateStr();
};

TEST_F(InvalidSidCountTest, EachCallerCountedByName) {
  EXPECT_EQ(CountInvalidSid("PAT CALLER"), 1);
  EXPECT_EQ(CountInvalidSid(" pat caller "), 2);
  EXPECT_EQ(CountInvalidSid("JOHN DOE"), 1);
  EXPECT_EQ(CountInvalidSid("PAT CALLER"), 3);
  EXPECT_EQ(CountInvalidSid("ANN\r\nONE"), 1);
  EXPECT_EQ(CountInvalidSid("ANN\r\nONE"), 2);
  EXPECT_EQ(CountInvalidSid(std::string(34, 'X') + "\x01Y"), 1);
  EXPECT_EQ(CountInvalidSid(std::string(34, 'X') + "\x01Z"), 2);  // the same 35 characters
  // The caller with the latest invalid SID last.
  EXPECT_EQ(File(), today_ + "\r\n1 JOHN DOE\r\n3 PAT CALLER\r\n2 ANN  ONE\r\n2 " +
                        std::string(34, 'X') + "\r\n");
}

// Whatever the file holds, the day's count goes on from what can be read as today's, and
// the file is written whole again in the door's form.
TEST_F(InvalidSidCountTest, WhatCannotBeReadAsTodaysCountsNothing) {
  struct Case {
    const char* name;
    std::string contents;
    int count;  // PAT CALLER's next
  };
  const Case cases[] = {
      {"AnotherDay", "01-01-99\r\n4 PAT CALLER\r\n", 1},
      {"NoDate", "4 PAT CALLER\r\n", 1},
      {"Empty", "", 1},
      {"LinuxLines", today_ + "\n4 PAT CALLER\n", 5},
      {"DamagedLinesDropped",
       today_ + "\r\nx PAT CALLER\r\n 2 PAT CALLER\r\n0 PAT CALLER\r\n12345 PAT CALLER\r\n"
                "2 pat caller\r\n2 PAT CALLER\r\n2\r\n\x01\xff\r\n",
       3},
      {"NoLineEndAtTheEnd", today_ + "\r\n2 PAT CALLER\r\n3 JOHN", 3},
      {"TooLarge", today_ + "\r\n2 PAT CALLER\r\n" + std::string(70000, 'x'), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("SIDTRIES.DAT", c.contents);
    EXPECT_EQ(CountInvalidSid("PAT CALLER"), c.count);
    std::string file = File();
    EXPECT_TRUE(file.starts_with(today_ + "\r\n")) << file;
    EXPECT_TRUE(file.ends_with("\r\n" + std::to_string(c.count) + " PAT CALLER\r\n")) << file;
  }
}

// The file stays small: a new caller beyond the day's limit of callers takes the place of the
// one whose last invalid SID is the oldest.
TEST_F(InvalidSidCountTest, OldestCallerGivesWay) {
  for (std::size_t i = 0; i < kInvalidSidCallers; ++i)
    CountInvalidSid("CALLER " + std::to_string(i));
  CountInvalidSid("CALLER 0");
  CountInvalidSid("NEW CALLER");
  std::string file = File();
  EXPECT_EQ(file.find("\r\n1 CALLER 1\r\n"), std::string::npos);
  EXPECT_NE(file.find("\r\n1 CALLER 2\r\n"), std::string::npos);
  EXPECT_TRUE(file.ends_with("\r\n2 CALLER 0\r\n1 NEW CALLER\r\n"));
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'),
            static_cast<std::ptrdiff_t>(kInvalidSidCallers + 1));
}

}  // namespace

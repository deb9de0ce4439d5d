/*
 * Follows the caller's cursor column through the text sent, so that a line end right after column
 * 80 is dropped: the terminal wraps there by itself and would show an empty line. Each case passes
 * its writes through one CallerColumn and joins the results, so the state has to carry over from
 * write to write.
 */
#include "toolkit/session/caller_column.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string k79(79, 'x');
const std::string k80(80, 'x');

TEST(CallerColumnTest, NoLineEndAfterColumn80) {
  struct Case {
    const char* what;
    std::vector<std::string> writes;
    std::string sent;
  };
  // By position, a lands in column 79 and b in 80, so that line end goes. With the backspace, 79 -
  // 1 + 1 is still 79, so it stays.
  const Case cases[] = {
      {"a full line", {k80, "\r\n", "next"}, k80 + "next"},
      {"a line one short", {k79, "\r\n"}, k79 + "\r\n"},
      {"two full lines", {k80 + k80, "\r\n"}, k80 + k80},
      {"CR and LF written apart", {k80, "\r", "\n", "\r\n"}, k80 + "\r\n"},
      {"only the first line end goes", {k80 + "\r\n\r\n"}, k80 + "\r\n"},
      {"a colour change keeps the wrap", {k80, "\x1b[0;1;33;40m", "\r\n"}, k80 + "\x1b[0;1;33;40m"},
      {"a character after the wrap", {k80, "y\r\n"}, k80 + "y\r\n"},
      {"a cursor move ends the wrap", {k80, "\x1b[5;1H\r\n"}, k80 + "\x1b[5;1H\r\n"},
      {"written to column 80 by position", {"\x1b[3;79Hab", "\r\n"}, "\x1b[3;79Hab"},
      {"a backspace counts back", {k79 + "\by", "\r\n"}, k79 + "\by\r\n"},
      {"a clear screen starts over", {"abc\x1b[2J" + k80, "\r\n"}, "abc\x1b[2J" + k80},
      {"sequences take no columns", {"\x1b[0;37;40m" + k80, "\r\n"}, "\x1b[0;37;40m" + k80},
  };
  for (const Case& c : cases) {
    CallerColumn column;
    std::string sent;
    for (const std::string& write : c.writes)
      sent += column.Pass(write);
    EXPECT_EQ(sent, c.sent) << c.what;
  }
}

TEST(CallerColumnTest, NoticesColourSequencesInText) {
  CallerColumn column;
  column.Pass("plain text\r\n");
  EXPECT_FALSE(column.TakeAttributeChange());
  column.Pass("from a file \x1b[1;31mred");
  EXPECT_TRUE(column.TakeAttributeChange());
  EXPECT_FALSE(column.TakeAttributeChange());
  // The 12 characters before the sequence and the 3 after it; the sequence itself takes none.
  EXPECT_EQ(column.column(), 15);
}

}  // namespace

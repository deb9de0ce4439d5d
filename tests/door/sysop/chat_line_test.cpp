/*
 * Types keys into a ChatLine one by one and checks two results: the text the line keeps, and the
 * screen that its echoes draw. ChatScreen replays each echo as erasures, then a new row, then
 * text. That order matters for a wrap, where the started word is wiped from the old row before it
 * is written on the next.
 */
#include "door/sysop/chat_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What the chat's screen shows after the echoes: BS-blank-BS steps back and blanks a cell.
struct ChatScreen {
  // Starts with one empty row, because Apply writes to the last row without checking that there is
  // one.
  std::vector<std::string> rows{""};
  std::size_t column = 0;

  void Apply(const ChatEcho& echo) {
    // An erasure at column 0 does nothing and never climbs to the row above, so surplus backspaces
    // after a wrap are harmless.
    for (int i = 0; i < echo.erase_count; ++i)
      if (column > 0) rows.back()[--column] = ' ';
    if (echo.new_line) {
      rows.emplace_back();
      column = 0;
    }
    for (char c : echo.text) {
      // Erasing blanks cells without shortening the row, so typing overwrites them, and the row
      // grows only when the cursor is at its end.
      if (rows.back().size() <= column) rows.back().resize(column + 1, ' ');
      rows.back()[column++] = c;
    }
  }
  std::vector<std::string> Trimmed() const {
    std::vector<std::string> out;
    for (std::string row : rows)
      out.push_back(row.erase(row.find_last_not_of(' ') + 1));
    return out;
  }
};

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

TEST(ChatLineTest, TypingWrapsAndEdits) {
  struct Case {
    const char* what;
    std::string keys;  // \r is Enter, \b backspace
    std::vector<std::string> rows;
    std::string line;  // the chat line afterwards
  };
  const std::string eight_words = Repeat("abcdefg ", 8);  // 64 characters
  // A row keeps at most 65 characters; the 66th causes the wrap. Without a blank to break at, the
  // 65 stay and the 66th opens the next row.
  const Case cases[] = {
      {"70 characters: the word crossing column 66 moves down",
       eight_words + "hijklm",
       {Repeat("abcdefg ", 7) + "abcdefg", "hijklm"},
       "hijklm"},
      {"a blank as the 66th character starts a new line",
       Repeat("abcd ", 12) + "abcde" + " zz",
       {Repeat("abcd ", 12) + "abcde", "zz"},
       "zz"},
      {"no blank: the line breaks where it stands",
       std::string(66, 'x') + "y",
       {std::string(65, 'x'), "xy"},
       "xy"},
      {"a wrapped line wraps again",
       eight_words + eight_words + "xy",
       {Repeat("abcdefg ", 7) + "abcdefg", Repeat("abcdefg ", 7) + "abcdefg", "xy"},
       "xy"},
      {"Enter starts an empty line", "hello\rworld", {"hello", "world"}, "world"},
      {"backspace takes the last character", "abc\b\bX", {"aX"}, "aX"},
      {"backspace on an empty line still erases on screen", "ab\r\b\bc", {"ab", "c"}, "c"},
      {"backspaces after a wrap stay on the new line",
       eight_words + "hi\b\b\bq",
       {Repeat("abcdefg ", 7) + "abcdefg", "q"},
       "q"},
  };
  for (const Case& c : cases) {
    ChatLine line;
    ChatScreen screen;
    for (char key : c.keys)
      screen.Apply(key == '\r' ? line.Enter() : key == '\b' ? line.Backspace() : line.Type(key));
    EXPECT_EQ(screen.Trimmed(), c.rows) << c.what;
    EXPECT_EQ(line.text(), c.line) << c.what;
  }
}

TEST(ChatLineTest, WrapErasesTheWordOnceForEachCharacterOfTheNewLine) {
  ChatLine line;
  for (char key : Repeat("abcdefg ", 8) + "h")
    line.Type(key);
  ChatEcho echo = line.Type('i');
  // The h stands in column 65 and the i is not on screen yet, so two erasures take the h and the
  // blank before it. Trimmed rows would not show that extra one.
  EXPECT_EQ(echo.erase_count, 2);
  EXPECT_TRUE(echo.new_line);
  EXPECT_EQ(echo.text, "hi");
  ChatEcho blank = ChatLine().Backspace();
  EXPECT_EQ(blank.erase_count, 1);
}

}  // namespace

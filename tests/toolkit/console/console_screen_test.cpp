/*
 * Checks ConsoleScreen by what a terminal would show. The fixture feeds the screen's output to a
 * TerminalScreen, and the tests compare that model's rows and colours with expected ones for text,
 * control bytes, caller sequences and the two panel rows at the bottom. Random input then looks
 * for a way to lose the cursor or damage the panel. The charset tests need no terminal: they check
 * the choice made from locale settings and the raw bytes sent for code page 437.
 */
#include "toolkit/console/console_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "tests/e2e/terminal_screen.h"

namespace console {
namespace {

// Runs the console screen into the terminal model, checking after each step that the
// console's idea of the cursor is the terminal's.
class ConsoleScreenTest : public ::testing::Test {
 protected:
  ConsoleScreenTest() : screen_(Charset::kUtf8) {
    Do([&] { screen_.Start(); });
  }

  // Returns void because ASSERT_ macros need it. A failed one leaves only Do, so the calling test
  // carries on.
  void Do(const std::function<void()>& step) {
    step();
    terminal_.Feed(screen_.output());
    // Emptied after feeding, or the next step would send the same bytes to the terminal again.
    screen_.output().clear();
    ASSERT_EQ(screen_.Row(), terminal_.CursorRow());
    ASSERT_EQ(screen_.Column(), terminal_.CursorColumn());
  }
  void Write(std::string_view text) {
    Do([&] { screen_.Write(text); });
  }

  ConsoleScreen screen_;
  TerminalScreen terminal_;
};

TEST_F(ConsoleScreenTest, TextAndControlBytesTrackTheCursor) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> rows;  // rows 1.. as the terminal shows them
  };
  // In the cursor case, x lands at row 3 column 5, y two rows up at column 6, z at row 2 column 7,
  // w at column 11 and v at column 3. The position after v is saved, q goes to the top left, and
  // the restored cursor puts u at column 4.
  const Case cases[] = {
      {"code page 437 as UTF-8", "\xc9\xcd\xbb \x82t\xe9", {"╔═╗ étΘ"}},
      {"CR LF and BS", "abc\r\nde\bX\r\n\bY", {"abc", "dX", "Y"}},
      {"TAB to the next stop of 8", "a\tb\t\tc", {"a       b               c"}},
      {"FF clears and homes", "old\r\nold\x0cnew", {"new", ""}},
      {"column 80 goes on to the next line",
       std::string(80, '=') + "x",
       {std::string(80, '='), "x"}},
      {"control bytes show the PC's glyphs", "\x01\x03\x10", {"☺♥►"}},
      {"caller's cursor sequences",
       "\x1b[3;5Hx\x1b[2Ay\x1b[Bz\x1b[3Cw\x1b[9Dv\x1b[s\x1b[1;1Hq\x1b[uu",
       {"q    y", "  vu  z   w", "    x"}},
      {"erase sequences", "abcdef\x1b[1;3H\x1b[K\r\n123456\x1b[2;2H\x1b[1K", {"ab", "  3456"}},
      {"ESC[2J clears and homes", "xyz\x1b[2Jq", {"q"}},
      {"unknown and private sequences are dropped",
       "a\x1b[?25lb\x1b[5nc\x1b(Bd\x1b[1;2;3;4;5;6zq",
       {"abcdq"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one screen, so each starts from a cleared one.
    Do([&] { screen_.ClearScreen(); });
    Write(c.text);
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(terminal_.RowText(static_cast<int>(i) + 1), c.rows[i]) << "row " << i + 1;
  }
}

TEST_F(ConsoleScreenTest, SequencesSplitAcrossWritesStillWork) {
  // The parts join to ESC[2;7H and a star, so the parser must keep its state between writes;
  // column 7 leaves six blanks before the star.
  for (std::string_view part : {"\x1b", "[", "2;", "7", "H", "*"})
    Write(part);
  EXPECT_EQ(terminal_.RowText(2), "      *");
}

TEST_F(ConsoleScreenTest, ColoursOfTheDoorAndOfTheCallersFiles) {
  // The first number is the background and the second the foreground, in PC order.
  Do([&] { screen_.SetColour({0, 10, false}); });
  Write("a");
  Do([&] { screen_.SetColour({1, 14, true}); });
  // ANSI and PC colours swap red and blue: bold 31 is PC 12 (4 + 8), and 44 is background 1. The
  // final 7 reverses 2 on 0 into 0 on 2.
  Write("b\x1b[0;1;31mc\x1b[44md\x1b[0me\x1b[32mf\x1b[7mg");
  struct Expect {
    int column, foreground, background;
  };
  for (Expect e :
       {Expect{1, 10, 0}, {2, 14, 1}, {3, 12, 0}, {4, 12, 1}, {5, 7, 0}, {6, 2, 0}, {7, 0, 2}}) {
    EXPECT_EQ(terminal_.Foreground(1, e.column), e.foreground) << "column " << e.column;
    EXPECT_EQ(terminal_.Background(1, e.column), e.background) << "column " << e.column;
  }
  // Foreground 10 is 8 + 2, giving 92, and true adds the 5. Below, PC 1 becomes 34 and PC 4
  // becomes 41.
  EXPECT_EQ(SgrSequence({0, 10, true}), "\x1b[0;5;92;40m");
  EXPECT_EQ(SgrSequence({4, 1, false}), "\x1b[0;34;41m");
}

TEST_F(ConsoleScreenTest, PanelRowsStayThePanels) {
  Do([&] { screen_.GotoXY(1, 22); });
  Do([&] { screen_.ReservePanelRows(true); });
  Do([&] { screen_.DrawPanel("Page one", "second line", {3, 0, false}); });
  EXPECT_EQ(screen_.Row(), 22);
  // Forty lines from row 22 must scroll within rows 1 to 23, which leaves the last on 22 and the
  // cursor on 23.
  for (int i = 0; i < 40; ++i)
    Write("line " + std::to_string(i) + "\r\n");
  // Row 25 is held to 23, and 30 rows down moves nowhere, so both words join on one line.
  Write("\x1b[25;1Hlow\x1b[30Bdown");
  EXPECT_EQ(terminal_.RowText(24), " Page one");
  EXPECT_EQ(terminal_.RowText(25), " second line");
  EXPECT_EQ(terminal_.Background(25, 80), 3);
  EXPECT_EQ(terminal_.Foreground(24, 2), 0);
  EXPECT_EQ(terminal_.RowText(22), "line 39");
  EXPECT_EQ(terminal_.RowText(23), "lowdown");
  Write("\x0c");
  // From the top left this would erase the panel too if it reached the terminal unchanged.
  Write("\x1b[J");
  EXPECT_EQ(terminal_.RowText(1), "");
  EXPECT_EQ(terminal_.RowText(24), " Page one");

  Do([&] { screen_.ClearPanel(); });
  Do([&] { screen_.ReservePanelRows(false); });
  EXPECT_EQ(terminal_.RowText(24), "");
  Write("\x1b[25;1Hbottom");
  EXPECT_EQ(terminal_.RowText(25), "bottom");
}

TEST_F(ConsoleScreenTest, ReservingScrollsTheCursorLineAboveThePanel) {
  Write("\x1b[24;1Hkept\x1b[25;1Hlast");
  // Both lines move up by two, from 24 and 25 to 22 and 23, and the cursor goes with them.
  Do([&] { screen_.ReservePanelRows(true); });
  EXPECT_EQ(screen_.Row(), 23);
  EXPECT_EQ(terminal_.RowText(22), "kept");
  EXPECT_EQ(terminal_.RowText(23), "last");
  Do([&] { screen_.DrawPanel("a", "b", {3, 0, false}); });
  Do([&] { screen_.Reset(); });
  EXPECT_EQ(terminal_.RowText(24), "");
  EXPECT_EQ(screen_.Column(), 1);
}

TEST_F(ConsoleScreenTest, NoiseKeepsTheCursorKnownAndOffThePanel) {
  Do([&] { screen_.ReservePanelRows(true); });
  Do([&] { screen_.DrawPanel("panel", "rows", {3, 0, false}); });
  const std::string_view pieces[] = {
      "\x1b[", "\x1b", ";",  "H",  "J",  "K",  "A",    "B", "C",    "D",    "m", "s", "u",   "2",
      "9",     "30",   "\r", "\n", "\b", "\t", "\x0c", "x", "\xdb", "\x01", "?", "(", "\x07"};
  // A fixed seed repeats the same noise on each run. Pieces may leave a sequence open, which the
  // next round then continues.
  std::mt19937 random(11);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int i = random() % 12; i > 0; --i)
      text += pieces[random() % std::size(pieces)];
    Write(text);
    ASSERT_LE(screen_.Row(), screen_.LastCallerRow()) << round;
  }
  EXPECT_EQ(terminal_.RowText(24), " panel");
  EXPECT_EQ(terminal_.RowText(25), " rows");
}

TEST(ConsoleCharsetTest, LocaleDecides) {
  struct Case {
    const char *lc_all, *lc_ctype, *lang;
    Charset charset;
  };
  // The first setting that is neither null nor empty decides, in the order LC_ALL, LC_CTYPE, LANG,
  // even when a later one names UTF-8.
  const Case cases[] = {
      {nullptr, nullptr, "en_US.UTF-8", Charset::kUtf8},
      {nullptr, "C.utf8", nullptr, Charset::kUtf8},
      {"C", nullptr, "en_US.UTF-8", Charset::kCodePage437},
      {"", "", "de_DE.UTF-8", Charset::kUtf8},
      {nullptr, nullptr, nullptr, Charset::kCodePage437},
      {nullptr, "en_US.ISO-8859-1", "en_US.UTF-8", Charset::kCodePage437},
  };
  // The message prints a dash for a null lang, since a null char pointer can't be streamed.
  for (const Case& c : cases)
    EXPECT_EQ(CharsetFromLocale(c.lc_all, c.lc_ctype, c.lang), c.charset)
        << (c.lang ? c.lang : "-");
}

TEST(ConsoleCharsetTest, CodePage437TerminalGetsTheBytes) {
  ConsoleScreen screen(Charset::kCodePage437);
  screen.Write("\xc9\xcd\x01x");
  // Compares only the tail, so other output may come before it. Byte 1 is left out here, while a
  // UTF-8 terminal gets a glyph for it.
  EXPECT_EQ(screen.output().substr(screen.output().size() - 3), "\xc9\xcdx");
}

}  // namespace
}  // namespace console

/*
 * Translates the caller's bytes into terminal bytes, gathered in output_ for the console to send.
 * Write feeds Put, a small state machine whose state outlives the call, so a sequence may be split
 * between two writes. row_ and column_ mirror the terminal's cursor, and moves are sent as
 * absolute positions worked out from them. Colour changes only alter colour_; ApplyColour sends
 * them when something is about to be drawn or erased. Reserving the panel's rows lowers LastRow,
 * which bounds the cursor from then on.
 */
#include "toolkit/console/console_screen.h"

#include <algorithm>
#include <array>
#include <vector>

#include "toolkit/run/run_environment.h"
#include "toolkit/text/cp437_table.h"
#include "toolkit/text/utf8.h"

namespace console {

namespace {

// PC colour order (blue first) to ANSI colour order (red first).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::size_t kMaxParameters = 64;

std::string Cup(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// Splits at semicolons, an empty field counting as 0, so the result has at least one number: ""
// gives {0} and "1;;33" gives {1, 0, 33}. A number takes no more digits once it reaches 10000,
// which keeps it from overflowing.
std::vector<int> Numbers(std::string_view parameters) {
  std::vector<int> numbers{0};
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9' && numbers.back() < 10000) {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

// Dashes and case are ignored, so "en_US.UTF-8" and "en_US.utf8" both match.
bool NamesUtf8(std::string_view locale) {
  std::string lower;
  for (char c : locale)
    if (c != '-') lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return lower.find("utf8") != std::string::npos;
}

}  // namespace

// An empty value counts as unset. The first one set decides even when it names no charset: LC_ALL
// "C" wins over LANG "en_US.UTF-8" and gives code page 437.
Charset CharsetFromLocale(const char* lc_all, const char* lc_ctype, const char* lang) {
  for (const char* value : {lc_all, lc_ctype, lang})
    if (value && *value) return NamesUtf8(value) ? Charset::kUtf8 : Charset::kCodePage437;
  return Charset::kCodePage437;
}

Charset LocaleCharset() {
  const RunEnvironment& environment = Environment();
  return CharsetFromLocale(environment.LcAll.c_str(), environment.LcCtype.c_str(),
                           environment.lang.c_str());
}

// The leading 0 clears blink and whatever else was in force. Foreground 12 on background 1 gives
// 90 + 1 and 40 + 4: ESC [0;91;44m.
std::string SgrSequence(Attribute colour) {
  int foreground = (colour.foreground & 8 ? 90 : 30) + kAnsiColour[colour.foreground & 7];
  int background = 40 + kAnsiColour[colour.background & 7];
  return std::string("\x1b[0;") + (colour.blink ? "5;" : "") + std::to_string(foreground) + ";" +
         std::to_string(background) + "m";
}

void ConsoleScreen::Start() {
  terminal_colour_ = Attribute{};
  terminal_colour_known_ = true;
  output_ += "\x1b[0m\x1b[r\x1b[H\x1b[2J";
  row_ = column_ = 1;
  reserved_ = panel_drawn_ = false;
}

void ConsoleScreen::Write(std::string_view text) {
  for (char c : text)
    Put(static_cast<unsigned char>(c));
}

void ConsoleScreen::Put(unsigned char byte) {
  if (parse_ == Parse::kEscape) {
    // Only CSI sequences are known; others (ESC, intermediate bytes, a final byte, as in the
    // character set choice ESC ( B) are dropped whole.
    if (byte >= 0x20 && byte <= 0x2F) return;
    parse_ = byte == '[' ? Parse::kSequence : Parse::kText;
    parameters_.clear();
    sequence_too_long_ = false;
    return;
  }
  if (parse_ == Parse::kSequence) {
    if (byte >= 0x40 && byte <= 0x7E) {
      parse_ = Parse::kText;
      if (!sequence_too_long_) Sequence(static_cast<char>(byte));
      return;
    }
    if (byte >= 0x20 && byte <= 0x3F) {
      if (parameters_.size() < kMaxParameters)
        parameters_ += static_cast<char>(byte);
      else
        sequence_too_long_ = true;
      return;
    }
    parse_ = Parse::kText;  // a control byte breaks the sequence off and acts on its own
  }
  switch (byte) {
    case 27:
      parse_ = Parse::kEscape;
      return;
    case '\r':
      column_ = 1;
      output_ += '\r';
      return;
    case '\n':
      LineFeed();
      return;
    case 8:
      if (column_ > 1) {
        --column_;
        output_ += '\b';
      }
      return;
    case 7:
      output_ += '\a';
      return;
    case 9:
      // Blanks run to the next of columns 1, 9, 17 and so on, at least one of them: from column 5
      // four are written, ending at 9. Near the right edge the wrap to column 1 ends the loop.
      do
        PutGlyph(' ', U' ');
      while ((column_ - 1) % 8 != 0);
      return;
    case 12:
      ClearScreen();
      return;
    case 0:
      return;
    default:
      break;
  }
  if (byte < 32) {
    // Other control bytes show the PC's glyph where the terminal can show it.
    if (charset_ == Charset::kUtf8) PutGlyph(byte, cp437::kControlGlyphs[byte]);
    return;
  }
  PutGlyph(byte, cp437::kCodePoints[byte]);
}

// column_ stays within 1-80: the glyph in column 80 is followed at once by CR and a line feed.
void ConsoleScreen::PutGlyph(unsigned char byte, char32_t code_point) {
  ApplyColour();
  if (charset_ == Charset::kUtf8)
    AppendUtf8(output_, code_point);
  else
    output_ += static_cast<char>(byte);
  if (column_ < kColumns) {
    ++column_;
    return;
  }
  // As on the PC, the cursor goes on to the next line at once after column 80.
  output_ += '\r';
  // The CR also cancels the wrap many terminals hold pending after the last column, so the line
  // feed moves down one row, not two.
  column_ = 1;
  LineFeed();
}

// On the last row row_ stays put while the terminal scrolls; with the panel reserved, the scroll
// region confines that to the caller's rows.
void ConsoleScreen::LineFeed() {
  if (row_ < LastRow()) ++row_;
  output_ += '\n';
}

void ConsoleScreen::Sequence(char final_byte) {
  if (!parameters_.empty() && parameters_[0] >= 0x3C) return;  // private sequences: not ours
  std::vector<int> n = Numbers(parameters_);
  // For the relative moves a missing or zero parameter means 1.
  int count = std::max(1, n[0]);
  switch (final_byte) {
    case 'H':
    case 'f':
      row_ = std::clamp(n[0], 1, LastRow());
      column_ = std::clamp(n.size() > 1 ? n[1] : 1, 1, kColumns);
      break;
    case 'A':
      row_ = std::max(1, row_ - count);
      break;
    case 'B':
      row_ = std::min(LastRow(), row_ + count);
      break;
    case 'C':
      column_ = std::min(kColumns, column_ + count);
      break;
    case 'D':
      column_ = std::max(1, column_ - count);
      break;
    case 's':
      // Nothing is sent: the position is kept here only, and the restore clamps its row because
      // the panel's rows may have been reserved since.
      saved_row_ = row_;
      saved_column_ = column_;
      return;
    case 'u':
      row_ = std::min(saved_row_, LastRow());
      column_ = saved_column_;
      break;
    case 'J':
      EraseInDisplay(n[0]);
      return;
    case 'K':
      if (n[0] > 2) return;
      ApplyColour();
      output_ += "\x1b[" + std::to_string(n[0]) + "K";
      return;
    case 'm':
      Colours(parameters_);
      return;
    default:
      return;
  }
  MoveCursor();
}

// Parameters apply from left to right to colour_ alone. From the default colour, "1;33;44" makes
// the foreground 15, then 14, and the background 1.
void ConsoleScreen::Colours(std::string_view parameters) {
  for (int p : Numbers(parameters)) {
    if (p == 0) {
      colour_ = Attribute{};
    } else if (p == 1) {
      colour_.foreground |= 8;
    } else if (p == 22) {
      colour_.foreground &= 7;
    } else if (p == 5) {
      colour_.blink = true;
    } else if (p == 25) {
      colour_.blink = false;
    } else if (p == 7) {
      int foreground = colour_.foreground;
      // The bright bit stays with the foreground, as a background has only 0-7: 14 on 1 becomes 9
      // on 6.
      colour_.foreground = (foreground & 8) | colour_.background;
      colour_.background = foreground & 7;
    } else if (p >= 30 && p <= 37) {
      // kAnsiColour swaps 1 with 4 and 3 with 6, so the same table converts back from ANSI order.
      colour_.foreground = (colour_.foreground & 8) | kAnsiColour[p - 30];
    } else if (p == 39) {
      colour_.foreground = (colour_.foreground & 8) | 7;
    } else if (p >= 90 && p <= 97) {
      colour_.foreground = 8 | kAnsiColour[p - 90];
    } else if (p >= 40 && p <= 47) {
      colour_.background = kAnsiColour[p - 40];
    } else if (p >= 100 && p <= 107) {
      // Backgrounds have no bright half; these fall back to the plain colours.
      colour_.background = kAnsiColour[p - 100];
    } else if (p == 49) {
      colour_.background = 0;
    }
  }
}

void ConsoleScreen::EraseInDisplay(int mode) {
  if (mode == 2) {
    ClearScreen();  // as ANSI.SYS does: the cursor goes home too
    return;
  }
  ApplyColour();
  if (mode == 1) {
    output_ += "\x1b[1J";
  } else if (mode == 0 && !reserved_) {
    output_ += "\x1b[J";
  } else if (mode == 0) {
    // ESC [J would erase the panel too, since erasing takes no notice of the scroll region. The
    // rows below the cursor are blanked one by one instead, and the cursor is put back afterwards.
    output_ += "\x1b[K";
    for (int row = row_ + 1; row <= LastCallerRow(); ++row)
      output_ += Cup(row, 1) + "\x1b[2K";
    MoveCursor();
  }
}

void ConsoleScreen::ClearScreen() {
  // Comes first because many terminals fill erased cells with the background in force.
  ApplyColour();
  // With the panel's rows reserved, erase up to the end of the caller's last row and leave
  // the panel alone.
  output_ += reserved_ ? Cup(LastCallerRow(), kColumns) + "\x1b[1J\x1b[H" : "\x1b[H\x1b[2J";
  row_ = column_ = 1;
}

void ConsoleScreen::GotoXY(int column, int row) {
  row_ = std::clamp(row, 1, LastRow());
  column_ = std::clamp(column, 1, kColumns);
  MoveCursor();
}

void ConsoleScreen::MoveCursor() {
  output_ += Cup(row_, column_);
}

// terminal_colour_ is what the terminal was last told, colour_ what the caller wants. Code that
// sends its own colour must update the former, or the caller's next glyph comes out in the wrong
// one.
void ConsoleScreen::ApplyColour() {
  if (terminal_colour_known_ && terminal_colour_ == colour_) return;
  output_ += SgrSequence(colour_);
  terminal_colour_ = colour_;
  terminal_colour_known_ = true;
}

void ConsoleScreen::ReservePanelRows(bool reserve) {
  if (reserve == reserved_) return;
  // Must run while the whole screen still scrolls, before the region is set. With 25 rows and the
  // cursor on row 25, two line feeds at the bottom bring its line to row 23.
  if (reserve && row_ > LastCallerRow()) {
    // Scroll the whole screen up until the cursor's line is the caller's last.
    output_ += Cup(rows_, column_);
    output_.append(static_cast<std::size_t>(row_ - LastCallerRow()), '\n');
    row_ = LastCallerRow();
  }
  reserved_ = reserve;
  SetScrollRegion();
}

void ConsoleScreen::SetScrollRegion() {
  // Setting the region homes the cursor on most terminals; put it back.
  output_ += reserved_ ? "\x1b[1;" + std::to_string(LastCallerRow()) + "r" : "\x1b[r";
  MoveCursor();
}

void ConsoleScreen::SetRows(int rows) {
  // Three rows leave the caller one above the panel.
  rows = std::max(rows, 3);
  if (rows == rows_) return;
  rows_ = rows;
  // The old panel no longer lies on the last two rows, so ClearPanel must not blank those until it
  // is drawn again.
  panel_drawn_ = false;
  if (!reserved_) {
    row_ = std::min(row_, rows_);
    return;
  }
  // row_ may lie beyond a screen that has shrunk, hence the minimum. Going from 25 to 20 rows with
  // the cursor on 23, the feeds start at row 20 and two of them lead to row 18. The old region is
  // lifted first, or it would limit the scrolling.
  if (row_ > LastCallerRow()) {
    // The caller's lines below the new region scroll up into it, as at reserving.
    output_ += "\x1b[r" + Cup(std::min(row_, rows_), column_);
    output_.append(static_cast<std::size_t>(std::min(row_, rows_) - LastCallerRow()), '\n');
    row_ = LastCallerRow();
  }
  SetScrollRegion();
}

// Leaves colour_, row_ and column_ alone, so the caller's output carries on where it was. It
// reserves nothing: unless ReservePanelRows came first, the caller's text can run over these rows.
void ConsoleScreen::DrawPanel(std::string_view line1, std::string_view line2, Attribute colour) {
  output_ += SgrSequence(colour);
  terminal_colour_ = colour;
  terminal_colour_known_ = true;
  int row = LastCallerRow() + 1;
  for (std::string_view line : {line1, line2}) {
    output_ += Cup(row++, 1);
    std::string text = " " + std::string(line.substr(0, kColumns - 1));
    text.resize(kColumns, ' ');
    for (char c : text) {
      auto byte = static_cast<unsigned char>(c);
      // A control byte would move the cursor or ring the bell in the middle of the panel.
      if (byte < 32) byte = ' ';
      if (charset_ == Charset::kUtf8)
        AppendUtf8(output_, cp437::kCodePoints[byte]);
      else
        output_ += static_cast<char>(byte);
    }
  }
  panel_drawn_ = true;
  MoveCursor();
}

void ConsoleScreen::ClearPanel() {
  if (!panel_drawn_) return;
  output_ += SgrSequence(Attribute{});
  terminal_colour_ = Attribute{};
  terminal_colour_known_ = true;
  output_ += Cup(LastCallerRow() + 1, 1) + "\x1b[2K" + Cup(rows_, 1) + "\x1b[2K";
  panel_drawn_ = false;
  MoveCursor();
}

void ConsoleScreen::Reset() {
  ClearPanel();
  ReservePanelRows(false);
  // Sent before the line feed, so that a row scrolled in does not take the caller's background.
  output_ += "\x1b[0m";
  terminal_colour_ = Attribute{};
  if (column_ > 1) {
    output_ += "\r\n";
    column_ = 1;
    if (row_ < rows_) ++row_;
  }
}

}  // namespace console

/*
 * Turns the bytes a program sends to its terminal into a grid of coloured cells that tests can
 * read back. Feed sorts bytes into text, escapes and sequences and keeps its state in members, so
 * a sequence or a UTF-8 character may be split between two calls. Characters go to Print, which
 * calls Index when a line wraps; finished sequences go to Sequence, which moves the cursor, erases
 * or sets colours and the scroll region. Rows and columns count from 1, hence the "- 1" at each
 * cell access.
 */
#include "tests/e2e/terminal_screen.h"

#include <algorithm>
#include <vector>

#include "toolkit/text/utf8.h"

namespace {

// The two orders swap red and blue: code 31 takes index 1 and gives 4, the PC red.
constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI order to PC order

// Starts with one 0, so n[0] exists even for a bare sequence, and an omitted number reads as 0: ""
// gives {0}, ";7" gives {0, 7}.
std::vector<int> Numbers(const std::string& parameters) {
  std::vector<int> numbers{0};
  for (char c : parameters) {
    if (c == ';')
      numbers.push_back(0);
    else if (c >= '0' && c <= '9')
      numbers.back() = numbers.back() * 10 + (c - '0');
  }
  return numbers;
}

}  // namespace

TerminalScreen::TerminalScreen(int rows) : rows_(std::clamp(rows, 1, kMostRows)), bottom_(rows_) {}

void TerminalScreen::Resize(int rows) {
  rows_ = std::clamp(rows, 1, kMostRows);
  // Blanks the rows that fall away, so a later Resize to more rows shows them empty and not with
  // old text.
  for (int row = rows_ + 1; row <= kMostRows; ++row)
    EraseRow(row, 1, kColumns);
  top_ = 1;
  bottom_ = rows_;
  row_ = std::min(row_, rows_);
}

void TerminalScreen::Feed(std::string_view bytes) {
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    if (parse_ == Parse::kEscape) {
      parse_ = b == '[' ? Parse::kSequence : Parse::kText;
      parameters_.clear();
      continue;
    }
    if (parse_ == Parse::kSequence) {
      if (b >= 0x40 && b <= 0x7E) {
        parse_ = Parse::kText;
        Sequence(static_cast<char>(b));
      } else {
        parameters_ += static_cast<char>(b);
      }
      continue;
    }
    // Each continuation byte adds six bits: C3 A9 starts as 3, then (3 << 6) | 0x29 gives E9, and
    // the character is printed once no bytes are left to come.
    if (utf8_left_ > 0 && (b & 0xC0) == 0x80) {
      utf8_code_point_ = (utf8_code_point_ << 6) | (b & 0x3F);
      if (--utf8_left_ == 0) Print(utf8_code_point_);
      continue;
    }
    utf8_left_ = 0;
    // The highest lead bytes are tested first, since F0 would also pass the tests for E0 and C0.
    if (b >= 0xF0) {
      utf8_code_point_ = b & 0x07;
      utf8_left_ = 3;
    } else if (b >= 0xE0) {
      utf8_code_point_ = b & 0x0F;
      utf8_left_ = 2;
    } else if (b >= 0xC0) {
      utf8_code_point_ = b & 0x1F;
      utf8_left_ = 1;
    } else if (b == 27) {
      parse_ = Parse::kEscape;
    } else if (b == '\r') {
      column_ = 1;
      wrap_pending_ = false;
    } else if (b == '\n') {
      Index();
    } else if (b == '\b') {
      column_ = std::max(1, column_ - 1);
      wrap_pending_ = false;
    } else if (b >= 32) {
      Print(b);
    }
  }
}

// A glyph in column 80 leaves the cursor there, and the wrap waits for the next glyph. Filling the
// bottom row to its end therefore does not scroll the screen.
void TerminalScreen::Print(char32_t glyph) {
  if (wrap_pending_) {
    column_ = 1;
    Index();
  }
  cells_[row_ - 1][column_ - 1] = {glyph, foreground_, background_};
  if (column_ == kColumns)
    wrap_pending_ = true;
  else
    ++column_;
}

void TerminalScreen::Index() {
  wrap_pending_ = false;
  // Scrolling happens just at the region's bottom row; below the region the cursor moves down and
  // stops at the last row.
  if (row_ == bottom_) {
    for (int row = top_; row < bottom_; ++row)
      cells_[row - 1] = cells_[row];
    cells_[bottom_ - 1].fill(Cell{});
  } else if (row_ < rows_) {
    ++row_;
  }
}

void TerminalScreen::EraseRow(int row, int from, int to) {
  for (int column = from; column <= to; ++column)
    cells_[row - 1][column - 1] = {U' ', 7, background_};
}

void TerminalScreen::Sequence(char final_byte) {
  // Private modes such as ESC[?25l draw nothing, and returning here also leaves a pending wrap as
  // it was.
  if (!parameters_.empty() && parameters_[0] == '?') return;
  std::vector<int> n = Numbers(parameters_);
  int count = std::max(1, n[0]);
  wrap_pending_ = false;
  switch (final_byte) {
    case 'H':
    case 'f':
      row_ = std::clamp(n[0], 1, rows_);
      column_ = std::clamp(n.size() > 1 ? n[1] : 1, 1, kColumns);
      break;
    case 'A':
      row_ = std::max(1, row_ - count);
      break;
    case 'B':
      row_ = std::min(rows_, row_ + count);
      break;
    case 'C':
      column_ = std::min(kColumns, column_ + count);
      break;
    case 'D':
      column_ = std::max(1, column_ - count);
      break;
    case 'r':
      top_ = std::max(1, n[0]);
      bottom_ = n.size() > 1 && n[1] > 0 ? std::min(rows_, n[1]) : rows_;
      row_ = column_ = 1;
      break;
    case 'J':
      if (n[0] == 0) {
        EraseRow(row_, column_, kColumns);
        for (int row = row_ + 1; row <= rows_; ++row)
          EraseRow(row, 1, kColumns);
      } else if (n[0] == 1) {
        for (int row = 1; row < row_; ++row)
          EraseRow(row, 1, kColumns);
        EraseRow(row_, 1, column_);
      } else {
        for (int row = 1; row <= rows_; ++row)
          EraseRow(row, 1, kColumns);
      }
      break;
    case 'K':
      if (n[0] == 0) EraseRow(row_, column_, kColumns);
      if (n[0] == 1) EraseRow(row_, 1, column_);
      if (n[0] == 2) EraseRow(row_, 1, kColumns);
      break;
    case 'm':
      // Parameters apply in order: "0;1;31" resets to 7, sets the bright bit for 15, then swaps
      // the low three bits for 12, bright red.
      for (int p : n) {
        if (p == 0) {
          foreground_ = 7;
          background_ = 0;
        } else if (p == 1) {
          foreground_ |= 8;
        } else if (p >= 30 && p <= 37) {
          foreground_ = (foreground_ & 8) | kPcColour[p - 30];
        } else if (p >= 90 && p <= 97) {
          foreground_ = 8 | kPcColour[p - 90];
        } else if (p >= 40 && p <= 47) {
          background_ = kPcColour[p - 40];
        }
      }
      break;
    default:
      break;
  }
}

std::string TerminalScreen::RowText(int row) const {
  std::string text;
  for (const Cell& cell : cells_[row - 1])
    AppendUtf8(text, cell.glyph);
  // In a blank row the search gives npos, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string TerminalScreen::Text() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row)
    text += RowText(row) + "\n";
  return text;
}

int TerminalScreen::Foreground(int row, int column) const {
  return cells_[row - 1][column - 1].foreground;
}

int TerminalScreen::Background(int row, int column) const {
  return cells_[row - 1][column - 1].background;
}

int TerminalScreen::FindRow(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row)
    if (RowText(row).find(text) != std::string::npos) return row;
  return 0;
}

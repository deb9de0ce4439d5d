#pragma once
// A small model of a VT100-style terminal of 80 columns and up to 25 rows, UTF-8, for reading back
// what the local console drew: characters and PC colours per cell, the cursor, a scroll
// region.

#include <array>
#include <string>
#include <string_view>

class TerminalScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kMostRows = 25;

  explicit TerminalScreen(int rows = kMostRows);
  int rows() const { return rows_; }
  /// The terminal made rows high (as after a resize), its contents kept.
  void Resize(int rows);
  void Feed(std::string_view bytes);

  /// Row 1-25 as UTF-8, trailing blanks removed.
  std::string RowText(int row) const;
  /// All rows joined by "\n".
  std::string Text() const;
  /// PC colours (foreground 0-15, background 0-7) of a cell, 1-based.
  int Foreground(int row, int column) const;
  int Background(int row, int column) const;
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  /// The row 1-25 whose text contains text, or 0.
  int FindRow(std::string_view text) const;

 private:
  struct Cell {
    char32_t glyph = U' ';
    int foreground = 7;
    int background = 0;
  };
  void Print(char32_t glyph);
  void Index();
  void Sequence(char final_byte);
  void EraseRow(int row, int from, int to);

  std::array<std::array<Cell, kColumns>, kMostRows> cells_;
  int rows_;
  int row_ = 1, column_ = 1;
  bool wrap_pending_ = false;
  int top_ = 1, bottom_;
  int foreground_ = 7, background_ = 0;
  enum class Parse { kText, kEscape, kSequence } parse_ = Parse::kText;
  std::string parameters_;
  char32_t utf8_code_point_ = 0;
  int utf8_left_ = 0;
};

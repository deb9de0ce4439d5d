#pragma once
// The local screen as the console draws it: code page 437 text with the caller's ANSI
// sequences goes in, terminal bytes come out. The cursor and the colour are tracked, so the
// status panel can be drawn on rows 24-25 and the cursor put back, and the caller's screen
// never reaches the panel's rows. Pure: the console writes the bytes to the terminal.

#include <string>
#include <string_view>

namespace console {

/// A PC text colour in the toolkit's order: background 0-7, foreground 0-15, blink.
struct Attribute {
  int background = 0;
  int foreground = 7;
  bool blink = false;
  bool operator==(const Attribute&) const = default;
};

enum class Charset { kCodePage437, kUtf8 };

/// The charset the locale names: the first of LC_ALL, LC_CTYPE, LANG that is set decides.
Charset CharsetFromLocale(const char* lc_all, const char* lc_ctype, const char* lang);
/// The charset the locale of the run's environment names.
Charset LocaleCharset();

/// The SGR sequence that sets the colour (bright foregrounds as 90-97, which does not depend
/// on the terminal showing bold as bright).
std::string SgrSequence(Attribute colour);

class ConsoleScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kDefaultRows = 25;  // until the terminal says its size

  explicit ConsoleScreen(Charset charset) : charset_(charset) {}

  /// The terminal bytes produced so far; the console writes them out and clears them.
  std::string& output() { return output_; }

  /// Clears the whole screen (the state the console starts from).
  void Start();
  /// Text at the cursor: code page 437 with CR, LF, BS, BEL, TAB, FF (clear screen) and the
  /// ANSI sequences of display files (cursor moves, erase, colours, save and restore).
  void Write(std::string_view text);
  /// The colour of what is written next.
  void SetColour(Attribute colour) { colour_ = colour; }
  /// Clears the caller's rows and homes the cursor.
  void ClearScreen();
  void GotoXY(int column, int row);
  int Row() const { return row_; }
  int Column() const { return column_; }
  /// The terminal's height (3 rows at least): the panel takes its last two rows, the
  /// caller's screen those above. A change of size while the rows are reserved moves the
  /// scroll region; the panel is then to be drawn again.
  void SetRows(int rows);
  int Rows() const { return rows_; }
  /// The last row of the caller's screen while the panel's rows are reserved.
  int LastCallerRow() const { return rows_ - 2; }

  /// Keeps the last two rows for the panel (a scroll region of the rows above), scrolling
  /// the screen up first when the cursor is below them; or gives them back.
  void ReservePanelRows(bool reserve);
  bool PanelRowsReserved() const { return reserved_; }
  /// Draws the panel's two lines on the last two rows, each led by a blank and filled to 80
  /// columns.
  void DrawPanel(std::string_view line1, std::string_view line2, Attribute colour);
  /// Blanks the panel's rows (when the panel was drawn).
  void ClearPanel();
  /// Leaves the terminal as a shell expects it: no scroll region, no panel, plain colours,
  /// the cursor at the start of a fresh line.
  void Reset();

 private:
  enum class Parse { kText, kEscape, kSequence };

  void Put(unsigned char byte);
  void PutGlyph(unsigned char byte, char32_t code_point);
  void LineFeed();
  void Sequence(char final_byte);
  void Colours(std::string_view parameters);
  void EraseInDisplay(int mode);
  void MoveCursor();
  void ApplyColour();
  int LastRow() const { return reserved_ ? LastCallerRow() : rows_; }
  void SetScrollRegion();

  Charset charset_;
  std::string output_;
  int rows_ = kDefaultRows;
  int row_ = 1;
  int column_ = 1;
  int saved_row_ = 1;
  int saved_column_ = 1;
  Attribute colour_;
  Attribute terminal_colour_;
  bool terminal_colour_known_ = false;
  bool reserved_ = false;
  bool panel_drawn_ = false;
  Parse parse_ = Parse::kText;
  std::string parameters_;
  bool sequence_too_long_ = false;
};

}  // namespace console

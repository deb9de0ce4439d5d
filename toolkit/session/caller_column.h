#pragma once
// Where the caller's cursor stands, from the bytes sent to it. An ANSI-BBS terminal wraps as
// soon as a character lands in column 80, so a line end straight after such a character
// would leave an empty line: it is not sent.

#include <string>
#include <string_view>

class CallerColumn {
 public:
  static constexpr int kWidth = 80;

  /// The bytes to send for text: text as it stands, less a CR or CR LF that directly follows
  /// a character written to column 80.
  std::string Pass(std::string_view text);
  /// The cursor column, 0 for the first.
  int column() const { return column_; }
  /// True once since the last call when text carried its own colour (SGR) sequence.
  bool TakeAttributeChange();

 private:
  void Printable();
  void EndOfSequence(char final_byte);

  enum class State { kText, kWrapped, kWrappedCr, kEscape, kSequence };
  State state_ = State::kText;
  bool wrapped_before_sequence_ = false;
  int column_ = 0;
  int saved_column_ = 0;
  std::string parameters_;
  bool attribute_changed_ = false;
};

#pragma once
// The line being typed in the sysop's chat, and what each key does to the screen: line ends,
// backspaces, and the word wrap that moves the word crossing column 66 to a new line.

#include <string>

/// What to send for one key, in this order: DoorBackspace(" ") erase_count times, then
/// DoorNewLine when new_line, then text in the key's colour.
struct ChatEcho {
  int erase_count = 0;
  bool new_line = false;
  std::string text;
};

class ChatLine {
 public:
  /// A line that grows past this many characters wraps.
  static constexpr std::size_t kWrapLength = 65;

  ChatEcho Enter();
  /// The screen always gets the erase; the line loses its last character, if it has one.
  ChatEcho Backspace();
  /// A printable key (32-126).
  ChatEcho Type(char key);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

#include "door/sysop/chat_line.h"

ChatEcho ChatLine::Enter() {
  text_.clear();
  return {0, true, ""};
}

ChatEcho ChatLine::Backspace() {
  if (!text_.empty()) text_.pop_back();
  return {1, false, ""};
}

ChatEcho ChatLine::Type(char key) {
  text_ += key;
  if (text_.size() <= kWrapLength) return {0, false, std::string(1, key)};
  std::size_t blank = text_.rfind(' ');
  if (blank == std::string::npos) {
    // A line without a blank breaks where it stands: the new key starts the next line.
    text_ = std::string(1, key);
    return {0, true, text_};
  }
  // The unfinished word (with the new key, not yet on the screen) goes on the next line.
  text_ = text_.substr(blank + 1);
  return {static_cast<int>(text_.size()), true, text_};
}

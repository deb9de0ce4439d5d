/*
 * Small helpers that build a new string from byte text, numbers or the local clock. Letter case is
 * worked out by hand for a-z and A-Z, so neither the locale nor bytes above 127 affect the result.
 * The date and time texts share one clock reader and one two-digit formatter.
 */
#include "toolkit/text/text.h"

#include <ctime>

namespace {

bool IsLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool IsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
char ToUpper(char c) {
  return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
char ToLower(char c) {
  return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// Keeps the last two digits only, with a leading zero: 7 gives "07".
std::string TwoDigits(int value) {
  std::string text(2, '0');
  text[0] = static_cast<char>('0' + (value / 10) % 10);
  text[1] = static_cast<char>('0' + value % 10);
  return text;
}

std::tm Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

std::string CenterStr(std::string_view text, int width) {
  // The size becomes an int first, so a text wider than width gives a negative pad instead of a
  // huge unsigned one. Eleven characters in 80 columns get 34 blanks.
  int pad = (width - static_cast<int>(text.size())) / 2;
  if (pad <= 0) return std::string(text);
  return std::string(static_cast<std::size_t>(pad), ' ') + std::string(text);
}

std::string UpperStr(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    c = ToUpper(c);
  return result;
}

std::string WithTrailingSlash(std::string_view path) {
  std::string result(path);
  if (!result.empty() && result.back() != '/') result += '/';
  return result;
}

std::optional<long> LeadingDecimal(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
  // A sign without a digit right behind it counts as no number.
  if (at >= text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
  long value = 0;
  // Once value reaches a billion, further digits are passed over: "12345678901" gives 1234567890.
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    if (value < 1'000'000'000L) value = value * 10 + (text[at] - '0');
  return negative ? -value : value;
}

std::string ProperName(std::string_view name) {
  std::string result(name);
  bool word_start = true;
  for (char& c : result) {
    // Only a blank starts a new word, so "MARY-ANN" becomes "Mary-ann".
    if (c == ' ') {
      word_start = true;
      continue;
    }
    c = word_start ? ToUpper(c) : ToLower(c);
    word_start = false;
  }
  return result;
}

std::string TrimLeading(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  // An all-blank text must be caught here, since substr throws when it starts at npos.
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimTrailing(std::string_view text) {
  std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string LeftStr(std::string_view text, std::size_t count) {
  // substr stops at the end of the text, so a count beyond it is harmless.
  return std::string(text.substr(0, count));
}

std::string LongToStr(std::int64_t value) {
  return std::to_string(value);
}

std::string WordToStr(std::uint16_t value) {
  return std::to_string(value);
}

std::string DateStr() {
  // The clock is read once, so the parts cannot come from either side of midnight.
  std::tm now = Now();
  // tm_year counts from 1900: 2025 is 125, which gives "25".
  return TwoDigits(now.tm_mon + 1) + "-" + TwoDigits(now.tm_mday) + "-" +
         TwoDigits(now.tm_year % 100);
}

std::string TimeStr() {
  std::tm now = Now();
  return TwoDigits(now.tm_hour) + ":" + TwoDigits(now.tm_min) + ":" + TwoDigits(now.tm_sec);
}

std::string HexWord(std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  // Fills from the right, because the lowest four bits come off first.
  for (int i = 3; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    value = static_cast<std::uint16_t>(value >> 4);
  }
  return text;
}

std::string Cut(std::string_view text, std::size_t max) {
  return std::string(text.substr(0, max));
}

/*
 * Parses signed decimal or "$" hexadecimal text into 32 bits. One strict parser serves both public
 * functions, so the reason given for a rejected text always agrees with the value read from it.
 */
#include "toolkit/text/number_rule.h"

#include <optional>

namespace {

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  // A hexadecimal letter in a decimal number has a value of 10 or more and is refused here.
  return value < base ? value : -1;
}

// The value of text, or nothing when it is not a number.
std::optional<std::int32_t> ParseNumber(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
  int base = 10;
  if (at < text.size() && text[at] == '$') {
    base = 16;
    ++at;
  }
  // A sign or "$" with no digit behind it is not a number.
  if (at == text.size()) return std::nullopt;
  // Unsigned arithmetic wraps as the 32-bit register of the original did.
  std::uint32_t value = 0;
  for (; at < text.size(); ++at) {
    int digit = DigitValue(text[at], base);
    if (digit < 0) return std::nullopt;
    // Overflow is no error: "4294967295" comes out as -1.
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
  }
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

}  // namespace

std::int32_t ReadNumber(std::string_view text) {
  return ParseNumber(text).value_or(0);
}

std::string NotANumberReason(std::string_view text) {
  if (text.find_first_not_of(' ') == std::string_view::npos || ParseNumber(text)) return "";
  std::size_t end = text.find_last_not_of(' ') + 1;
  // Parsing again without the trailing blanks tells "12 " from "12x ", which is wrong in itself.
  if (end < text.size() && ParseNumber(text.substr(0, end))) return "a blank follows it";
  return "it is not a number";
}

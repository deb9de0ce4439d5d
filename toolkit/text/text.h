#pragma once
// Text helpers of the door toolkit. Texts are code page 437 byte strings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Puts (width - visible length) div 2 blanks in front of text; a text as wide or wider is
/// returned unchanged.
std::string CenterStr(std::string_view text, int width = 80);
/// Upper-cases the letters a-z only; other bytes stay.
std::string UpperStr(std::string_view text);
/// Adds "/" unless the path is empty or already ends in one.
std::string WithTrailingSlash(std::string_view path);
/// First letter of each word upper case, the rest lower case (a-z/A-Z only).
std::string ProperName(std::string_view name);
/// Removes leading (TrimLeading) or trailing (TrimTrailing) blanks, byte 32 only.
std::string TrimLeading(std::string_view text);
std::string TrimTrailing(std::string_view text);
/// The first count characters of text (all of it when shorter).
std::string LeftStr(std::string_view text, std::size_t count);
/// The decimal number text begins with: blanks, an optional sign, then digits, up to the
/// first other character. A value of a billion or more stops growing. Empty when no digit
/// comes.
std::optional<long> LeadingDecimal(std::string_view text);
/// Decimal text, no leading blanks or zeros.
std::string LongToStr(std::int64_t value);
std::string WordToStr(std::uint16_t value);
/// Today as "MM-DD-YY" and now as "HH:MM:SS", local time.
std::string DateStr();
std::string TimeStr();
/// A 16-bit value as exactly four upper-case hexadecimal digits.
std::string HexWord(std::uint16_t value);
/// Cuts text to at most max characters, as storing into a text of at most max does.
std::string Cut(std::string_view text, std::size_t max);

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Reads a number as the door does everywhere: leading blanks skipped, one optional "+" or
/// "-", then decimal digits, or "$" and hexadecimal digits. Any other character, a trailing
/// blank included, makes the text invalid, and invalid text reads as 0. The value wraps
/// to 32 bits as it is read.
std::int32_t ReadNumber(std::string_view text);
/// Why ReadNumber takes text as 0 when it is not a number: "" for a number or blank text,
/// else a short reason ("a blank follows it", "it holds other characters").
std::string NotANumberReason(std::string_view text);

#pragma once
// The caller's flags as boards of today name them: flag set 1 is 26 letters, A to Z. The
// record's 32 flags map onto it in their order: A1-A8 are A-H, B1-B8 I-P, C1-C8 Q-X and
// D1-D2 Y-Z; D3-D8 have no letter.
//
// Flags are given as bits: flag n (1-32, A1 = 1 ... D8 = 32) is bit n - 1.

#include <cstdint>
#include <string>
#include <string_view>

/// The letters of the flags, in alphabetical order ("ABI").
std::string FlagLetters(std::uint32_t flags);
/// The 26-position form: position n holds the letter A + n when its flag is on, else a blank.
std::string FlagPositions(std::uint32_t flags);
/// The flags the letters A-Z in text name; every other byte is ignored.
std::uint32_t FlagsOfLetters(std::string_view text);
/// The names of the flags that have no letter, blank-separated ("D3 D8"); empty when none.
std::string FlagsWithoutLetter(std::uint32_t flags);

/*
 * Turns a word of 32 flag bits into letters and back by counting bit 0 as A and bit 25 as Z; bits
 * 26 to 31 lie past Z and are named separately.
 */
#include "toolkit/board/flag_letters.h"

namespace {

constexpr int kLetters = 26;

bool On(std::uint32_t flags, int bit) {
  return (flags >> bit) & 1u;
}

}  // namespace

std::string FlagLetters(std::uint32_t flags) {
  std::string letters;
  for (int bit = 0; bit < kLetters; ++bit)
    if (On(flags, bit)) letters += static_cast<char>('A' + bit);
  return letters;
}

std::string FlagPositions(std::uint32_t flags) {
  std::string positions(kLetters, ' ');
  for (int bit = 0; bit < kLetters; ++bit)
    if (On(flags, bit)) positions[static_cast<std::size_t>(bit)] = static_cast<char>('A' + bit);
  return positions;
}

std::uint32_t FlagsOfLetters(std::string_view text) {
  std::uint32_t flags = 0;
  for (char c : text)
    if (c >= 'A' && c <= 'Z') flags |= 1u << (c - 'A');
  return flags;
}

std::string FlagsWithoutLetter(std::uint32_t flags) {
  std::string names;
  for (int bit = kLetters; bit < 32; ++bit) {
    if (!On(flags, bit)) continue;
    if (!names.empty()) names += ' ';
    // Bit 24 is D1, so bit 26 gives 26 - 24 + 1 = 3, the name D3.
    names += "D" + std::to_string(bit - 24 + 1);
  }
  return names;
}

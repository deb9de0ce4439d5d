/*
 * Reads and writes texts and flag bits directly in the record's bytes, so a change is in place at
 * once and nothing has to be flushed back.
 */
#include "toolkit/board/exitinfo_record.h"

#include <algorithm>

std::string ExitInfoRecord::Get(TextField field) const {
  std::size_t length = std::min<std::size_t>(bytes[field.offset], field.max);
  const auto* start = reinterpret_cast<const char*>(bytes.data() + field.offset + 1);
  return std::string(start, length);
}

void ExitInfoRecord::Set(TextField field, std::string_view text) {
  // Longer text is cut without notice.
  std::size_t length = std::min(text.size(), field.max);
  bytes[field.offset] = static_cast<std::uint8_t>(length);
  std::copy_n(text.begin(), length, bytes.begin() + static_cast<std::ptrdiff_t>(field.offset + 1));
}

// Flag 10 is bit 9, so byte 1 of the four and bit 1 within it: B2. A number above 32 would reach
// the credit stored right behind the flags.
bool ExitInfoRecord::Flag(int number) const {
  int bit = number - 1;
  return (bytes[exitinfo::kFlagsOffset + static_cast<std::size_t>(bit / 8)] >> (bit % 8)) & 1;
}

void ExitInfoRecord::SetFlag(int number, bool on) {
  int bit = number - 1;
  std::uint8_t& byte = bytes[exitinfo::kFlagsOffset + static_cast<std::size_t>(bit / 8)];
  auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
  byte = on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

std::string ExitInfoRecord::FlagText(int letter) const {
  std::string text(8, '-');
  for (int i = 0; i < 8; ++i)
    if (Flag(letter * 8 + i + 1)) text[static_cast<std::size_t>(i)] = 'X';
  return text;
}

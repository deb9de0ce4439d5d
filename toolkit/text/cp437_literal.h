/*
 * Turns a UTF-8 string literal into code page 437 bytes during compilation. The literal travels as
 * a template argument through Convert, which decodes one character at a time and has ByteOf look
 * up its byte. The result is kept in a constant, and the literal operator hands out a view of it.
 */
#pragma once
// Code page 437 text written in the source as readable UTF-8: "╔══╗"_cp437 is the four
// bytes 201 205 205 187, converted at compile time. A character code page 437 lacks does
// not compile.

#include <cstddef>
#include <string_view>

#include "toolkit/text/cp437_table.h"

namespace cp437 {

template <std::size_t N>
struct Utf8Source {
  char text[N]{};
  consteval Utf8Source(const char (&source)[N]) {
    for (std::size_t i = 0; i < N; ++i)
      text[i] = source[i];
  }
};

template <std::size_t N>
struct Converted {
  // N bytes always suffice: each character takes at least one source byte and gives exactly one
  // here.
  char bytes[N]{};
  std::size_t size = 0;
  constexpr std::string_view view() const { return {bytes, size}; }
};

consteval char ByteOf(char32_t code_point) {
  if (code_point < 0x80) return static_cast<char>(code_point);
  for (std::size_t byte = 0x80; byte < kCodePoints.size(); ++byte)
    if (kCodePoints[byte] == code_point) return static_cast<char>(byte);
  // Reaching a throw during constant evaluation is a compile error, which is how a missing
  // character stops the build.
  throw "character not in code page 437";
}

template <std::size_t N>
consteval Converted<N> Convert(const Utf8Source<N>& source) {
  Converted<N> out;
  // Stops before the literal's closing NUL, which N counts.
  for (std::size_t i = 0; i + 1 < N;) {
    auto lead = static_cast<unsigned char>(source.text[i]);
    // The lead byte tells the length: E2 95 94 is three bytes, giving 2, then 0x95, then 0x2554.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code_point = length == 1   ? lead
                          : length == 2 ? lead & 0x1F
                          : length == 3 ? lead & 0x0F
                                        : lead & 0x07;
    for (std::size_t k = 1; k < length; ++k)
      code_point = (code_point << 6) | (static_cast<unsigned char>(source.text[i + k]) & 0x3F);
    out.bytes[out.size++] = ByteOf(code_point);
    i += length;
  }
  return out;
}

// A variable with static storage, so the view the operator returns stays valid for the whole run.
template <Utf8Source source>
inline constexpr Converted<sizeof(source.text)> kConverted = Convert(source);

}  // namespace cp437

template <cp437::Utf8Source source>
consteval std::string_view operator""_cp437() {
  return cp437::kConverted<source>.view();
}

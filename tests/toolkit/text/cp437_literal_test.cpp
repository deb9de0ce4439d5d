/*
 * Checks that a _cp437 literal holds code page 437 bytes, one for each character of the source
 * text.
 */
#include "toolkit/text/cp437_literal.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437LiteralTest, BoxArtBecomesCodePageBytes) {
  struct Case {
    std::string_view converted;
    std::string bytes;
  };
  // ASCII keeps its values, while é becomes the single byte 0x82.
  const Case cases[] = {
      {"█▀▄"_cp437, "\xDB\xDF\xDC"},
      {"╔═╗║╚╝╠╣"_cp437, "\xC9\xCD\xBB\xBA\xC8\xBC\xCC\xB9"},
      {"╓╖╙╜─┌┐├┤└┘"_cp437, "\xD6\xB7\xD3\xBD\xC4\xDA\xBF\xC3\xB4\xC0\xD9"},
      {"plain ASCII ~"_cp437, "plain ASCII ~"},
      {"é½ß"_cp437, "\x82\xAB\xE1"},
      {""_cp437, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.converted, c.bytes);
}

}  // namespace

/*
 * Checks ReadNumber, which takes leading blanks, a sign and decimal digits, or hex digits after $.
 * Invalid text gives 0, the same as a real zero.
 */
#include "toolkit/text/number_rule.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberRuleTest, ReadsAsTheDoorDoesEverywhere) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // Wrapping keeps the low 32 bits: 4294967297 is 2^32 + 1 and gives 1.
  const Case cases[] = {
      {"50", 50},
      {"   50", 50},
      {"+50", 50},
      {"-50", -50},
      {"0999", 999},
      {"$1F", 31},
      {"$ff", 255},
      {"-$10", -16},
      {"", 0},
      {"   ", 0},
      {"+", 0},
      {"-", 0},
      {"$", 0},
      {"50 ", 0},  // a trailing blank makes the text invalid
      {"7x", 0},
      {"1 2", 0},
      {"- 5", 0},
      {"$G", 0},
      {"12.5", 0},
      {"A", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"4294967296", 0},  // wraps to 32 bits
      {"4294967297", 1},
      {"$FFFFFFFF", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace

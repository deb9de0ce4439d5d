/*
 * Checks LeadingDecimal, which skips blanks, takes one sign and stops at the first non-digit.
 */
#include <gtest/gtest.h>

#include "toolkit/text/text.h"

namespace {

TEST(LeadingDecimalTest, ReadsTheDigitsAfterBlanksAndASign) {
  struct Case {
    const char* text;
    std::optional<long> value;
  };
  // Eleven nines give ten: 999999999 is still below a billion and takes one more digit, then
  // growth stops.
  const Case cases[] = {
      {"38400", 38400},
      {"  -5 minutes", -5},
      {"+12x", 12},
      {"007", 7},
      {"99999999999", 9999999999},  // stops growing past a billion
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"x1", std::nullopt},
      {"- 1", std::nullopt},
      {"\t1", std::nullopt},  // blanks only, not tabs
  };
  for (const Case& c : cases)
    EXPECT_EQ(LeadingDecimal(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace

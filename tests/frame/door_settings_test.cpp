/*
 * Checks that FlagsOfString lists the digits 1 to 8 in text order, repeats included, and passes
 * over other characters.
 */
#include "frame/door_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(FlagsOfStringTest, DigitsOneToEightOfTwoOrMoreCharacters) {
  struct Case {
    std::string text;
    std::vector<int> flags;
  };
  // The length is that of the whole text: "5" gives nothing, but " 5" has two characters and gives
  // 5.
  const Case cases[] = {
      {"12", {1, 2}},
      {"357", {3, 5, 7}},
      {"18", {1, 8}},
      {"5", {}},
      {" 5", {5}},
      {"X12-0", {1, 2}},
      {"05", {5}},
      {"", {}},
      {"99", {}},
      {"1 1", {1, 1}},
      {"123456789", {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FlagsOfString(c.text), c.flags) << "'" << c.text << "'";
}

}  // namespace

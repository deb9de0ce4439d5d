/*
 * Checks how a background, a foreground and a blink flag become one ANSI sequence, and that an
 * attribute already sent costs no further bytes.
 */
#include "toolkit/session/ansi_colour.h"

#include <gtest/gtest.h>

namespace {

TEST(AnsiColourTest, Sequences) {
  struct Case {
    int background, foreground;
    Blink blink;
    const char* sequence;
  };
  // The leading 0 resets bold and blink left from before. Colours 8-15 are bold plus the number
  // less 8, and numbers map to ANSI's own order: 14 is bold 6, sent as 33, and background 1 is 44.
  const Case cases[] = {
      {0, 7, Blink::kOff, "\x1b[0;37;40m"},     {0, 14, Blink::kOff, "\x1b[0;1;33;40m"},
      {0, 10, Blink::kOff, "\x1b[0;1;32;40m"},  {0, 11, Blink::kOff, "\x1b[0;1;36;40m"},
      {0, 15, Blink::kOn, "\x1b[0;1;5;37;40m"}, {1, 4, Blink::kOff, "\x1b[0;31;44m"},
      {4, 1, Blink::kOn, "\x1b[0;5;34;41m"},    {6, 12, Blink::kOff, "\x1b[0;1;31;43m"},
      {0, 0, Blink::kOff, "\x1b[0;30;40m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AnsiColourSequence(c.background, c.foreground, c.blink), c.sequence)
        << c.background << "/" << c.foreground;
}

TEST(AnsiColourTest, SentOnlyOnChange) {
  CallerAttribute attribute;
  EXPECT_EQ(attribute.Change(0, 14, Blink::kOff), "\x1b[0;1;33;40m");
  EXPECT_EQ(attribute.Change(0, 14, Blink::kOff), "");
  EXPECT_EQ(attribute.Change(0, 14, Blink::kOn), "\x1b[0;1;5;33;40m");
  EXPECT_EQ(attribute.Change(0, 14, Blink::kOn), "");
  // With the remembered attribute dropped, the same colours go out in full again.
  attribute.Forget();
  EXPECT_EQ(attribute.Change(0, 14, Blink::kOn), "\x1b[0;1;5;33;40m");
}

}  // namespace

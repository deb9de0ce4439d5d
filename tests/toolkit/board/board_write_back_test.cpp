/*
 * Checks how an upgrade is written back: flags as letters, a DOOR.SYS with single lines replaced,
 * and the lines of the ModUser text. The DOOR.SYS cases compare the whole text, so a changed line
 * end or neighbouring line fails as well.
 */
#include "toolkit/board/board_write_back.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/door_sys_text.h"
#include "toolkit/board/flag_letters.h"

namespace {

// Flags count from 1, so Bit(1) is 1 and Bit(26) is 0x02000000. The flag has to be from 1 to 32;
// others would shift by an invalid amount.
constexpr std::uint32_t Bit(int flag) {
  return 1u << (flag - 1);
}

TEST(FlagLettersTest, RecordFlagsInTheBoardsLetters) {
  struct Case {
    std::uint32_t flags;
    std::string letters, positions, without_letter;
  };
  // Flags 1 to 26 have the letters A to Z. Those above are named by group of eight and place in
  // it: 27 = 3 * 8 + 3 is D3, and 32 is D8.
  const Case cases[] = {
      {0, "", std::string(26, ' '), ""},
      {Bit(1) | Bit(2), "AB", "AB" + std::string(24, ' '), ""},
      {Bit(8) | Bit(9) | Bit(16) | Bit(17) | Bit(24), "HIPQX", "       HI      PQ      X  ", ""},
      {Bit(25) | Bit(26), "YZ", std::string(24, ' ') + "YZ", ""},
      {Bit(27) | Bit(32) | Bit(3), "C", "  C" + std::string(23, ' '), "D3 D8"},
      {0xffffffffu, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
       "D3 D4 D5 D6 D7 D8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FlagLetters(c.flags), c.letters) << c.flags;
    EXPECT_EQ(FlagPositions(c.flags), c.positions) << c.flags;
    EXPECT_EQ(FlagsWithoutLetter(c.flags), c.without_letter) << c.flags;
    // The mask keeps the 26 flags that have a letter; the others are lost on the way through the
    // letters.
    EXPECT_EQ(FlagsOfLetters(c.positions), c.flags & 0x03ffffffu) << c.flags;
  }
  EXPECT_EQ(FlagsOfLetters("a-B 9z"), Bit(2));  // capitals only
}

// Fifteen lines ending in CR LF, LF and CR in turn, the last one in none.
std::string MixedEnds(const std::string& line15) {
  const char* ends[] = {"\r\n", "\n", "\r"};
  std::string out;
  for (int i = 1; i < 15; ++i)
    out += "line " + std::to_string(i) + ends[i % 3];
  return out + line15;
}

TEST(BoardWriteBackTest, DoorSysLinesReplacedEveryOtherByteKept) {
  BoardUpgrade upgrade{100, 50, "07-01-26", Bit(1) | Bit(2)};
  const std::string positions = "  C" + std::string(23, ' ');
  struct Case {
    std::string name, before, after;
  };
  const Case cases[] = {
      {"26 positions, slashes, LF",
       DoorSys(52, "\n", {{15, "20"}, {23, positions}, {25, "06/01/26"}}),
       DoorSys(52, "\n", {{15, "50"}, {23, "ABC" + std::string(23, ' ')}, {25, "07/01/26"}})},
      {"letters, dashes, CR LF", DoorSys(31, "\r\n", {{23, "Z D"}, {25, "06-01-26"}}),
       DoorSys(31, "\r\n", {{15, "50"}, {23, "ABDZ"}, {25, "07-01-26"}})},
      {"a four-digit year", DoorSys(31, "\r\n", {{23, "1,2"}, {25, "01/01/2027"}}),
       DoorSys(31, "\r\n", {{15, "50"}, {23, "1,2"}, {25, "07/01/2026"}})},
      {"no letters on line 23, no date on 25", DoorSys(31, "\r", {{23, ""}, {25, ""}}),
       DoorSys(31, "\r", {{15, "50"}, {23, ""}, {25, "07/01/26"}})},
      {"fewer than 25 lines", DoorSys(21, "\r\n"), DoorSys(21, "\r\n", {{15, "50"}})},
      {"fewer than 15 lines", DoorSys(10, "\r\n"), DoorSys(10, "\r\n")},
      {"mixed ends, no end on the last line", MixedEnds("line 15"), MixedEnds("50")},
      {"a Ctrl-Z and what follows kept",
       DoorSys(15, "\r\n") + "\x1a"
                             "junk\r\n",
       DoorSys(15, "\r\n", {{15, "50"}}) + "\x1a"
                                           "junk\r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DoorSysWithUpgrade(c.before, upgrade), c.after) << c.name;
  // Without an extension the date stays as it was.
  upgrade.sub_date.clear();
  std::string before = DoorSys(31, "\r\n", {{25, "06/01/26"}});
  EXPECT_EQ(DoorSysWithUpgrade(before, upgrade),
            DoorSys(31, "\r\n", {{15, "50"}, {25, "06/01/26"}}));
}

TEST(BoardWriteBackTest, ModUserLines) {
  // Eight lines come out whatever the values. Flag 30 has no letter, so it leaves no trace in the
  // fourth line, which is empty when no flag is set.
  EXPECT_EQ(ModUserText(400, 100, Bit(1) | Bit(2) | Bit(3) | Bit(15) | Bit(16) | Bit(30)),
            "400\r\n100\r\n\r\nABCOP\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(ModUserText(0, 20, 0), "0\r\n20\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

}  // namespace

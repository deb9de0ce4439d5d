// The main menu: its three forms, the keys that only redraw it, the sysop's hidden key and
// the two-minute warning.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"
#include "tests/support/occurrences.h"
#include "toolkit/text/cp437_literal.h"

namespace {

// Plays short calls through the door and checks the drawn menu, character for character, and the
// log. Form holds one configuration of the menu with the item, the prompt and the ignored keys
// that go with it, and the parameterised test runs once for each. The other tests use the default
// form to try the key meant for the sysop, as a stranger and as the sysop, and the warning given
// when little time is left. Every run has a scratch directory of its own, so the tests can run in
// any order.
struct Form {
  std::string name, mode, item, prompt, redraw_keys;
  friend void PrintTo(const Form& value, std::ostream* out) { *out << value.name; }
};

class MenuFormTest : public ::testing::TestWithParam<Form> {};

TEST_P(MenuFormTest, DrawsItsItemsAndRedrawsOnOtherKeys) {
  const Form& form = GetParam();
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  door.WriteDoorFile("VARORA.CFG", ExampleConfig("", "0", form.mode));
  // The ignored keys and the Q are sent together at the first prompt, and the door takes them one
  // by one.
  RunResult result =
      door.Run({"7"}, {{"Hit <Enter> Key", "\r"}, {"Select [", form.redraw_keys + "q"}});
  EXPECT_EQ(result.exit_code, 0);
  std::string screen = StripAnsi(result.screen);
  // The box is 32 characters wide, so 24 blanks centre it on an 80-column screen.
  const std::string left(24, ' ');
  // The door sends CP437 bytes, one to a character, so the expected lines are converted from the
  // source's encoding before the search.
  for (std::string_view line :
       {"█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█"_cp437, "█            VaroRA            █"_cp437,
        "█─════════════════════════════─█"_cp437, "█ [Q] Quit back to BBS         █"_cp437,
        "█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█"_cp437})
    EXPECT_NE(screen.find(left + std::string(line) + "\r\n"), std::string::npos) << line;
  EXPECT_NE(screen.find(left + form.item), std::string::npos);
  EXPECT_NE(screen.find(std::string(27, ' ') + form.prompt), std::string::npos);
  // One prompt for the first drawing and one for each ignored key: "eEx" gives 4, and an empty
  // string gives 1.
  EXPECT_EQ(Occurrences(screen, form.prompt), form.redraw_keys.size() + 1);
  EXPECT_NE(screen.find("Thanks Pat, for using"), std::string::npos);
}

// The ignored keys are mostly those that work in another form: E where both kinds are numbered, 1
// and 2 where a single kind is on E.
INSTANTIATE_TEST_SUITE_P(
    Forms, MenuFormTest,
    ::testing::Values(Form{"BothKinds", "3", "█ [2] Enter $25.00 SID Number  █"_cp437.data(),
                           "Select [1,2,H,N,Q]: ", "eEx"},
                      Form{"Only10", "1", "█ [E] Enter $10.00 SID Number  █"_cp437.data(),
                           "Select [E,H,N,Q]: ", "12x"},
                      Form{"Only25", "2", "█ [E] Enter $25.00 SID Number  █"_cp437.data(),
                           "Select [E,H,N,Q]: ", "12#"},
                      Form{"ZeroMeansBoth", "0", "█ [1] Enter $10.00 SID Number  █"_cp437.data(),
                           "Select [1,2,H,N,Q]: ", ""}),
    [](const auto& info) { return info.param.name; });

TEST(MainMenuTest, HiddenKeyIsTheSysopsOnly) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  // The caller here is not the sysop, so U brings the refusal box, which waits for a key before
  // the menu returns.
  RunResult result = door.Run(
      {"7"},
      {{"Hit <Enter> Key", "\r"}, {"Select [", "u"}, {"Hit any Key", "\r"}, {"Select [", "q"}});
  EXPECT_EQ(result.exit_code, 0);
  std::string screen = StripAnsi(result.screen);
  const std::string left(24, ' ');
  for (std::string_view line :
       {"╔═════════════════════════════╗"_cp437, "║       ***  SORRY  ***       ║"_cp437,
        "║       ~~~~~~~~~~~~~~~       ║"_cp437, "║ This a \"SysOp Only\" option. ║"_cp437,
        "╚═════════════════════════════╝"_cp437})
    EXPECT_NE(screen.find(left + std::string(line) + "\r\n"), std::string::npos) << line;
  EXPECT_NE(screen.find(std::string(33, ' ') + "Hit any Key"), std::string::npos);
  // Once at the start and once after the box, so the refusal leads back to the menu.
  EXPECT_EQ(Occurrences(screen, "Select [1,2,H,N,Q]: "), 2u);
}

TEST(MainMenuTest, SysopReachesTheListUpdate) {
  // The sysop calls the door under the sysop's own name, which the board may have
  // upper-cased.
  for (const auto& [first, last] : {std::pair{"Sam", "Sysop"}, std::pair{"SAM", "SYSOP"}}) {
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    door.WriteNodeFile("DORINFO1.DEF", DorinfoText(first, last));
    RunOptions hang_up;
    hang_up.input_end = InputEnd::kHangUp;
    // The line drops at the question, so the test reaches the update without answering it.
    RunResult result = door.Run({"7"}, {{"Hit <Enter> Key", "\r"}, {"Select [", "U"}}, hang_up);
    EXPECT_EQ(result.exit_code, 0) << first;
    EXPECT_EQ(StripAnsi(result.screen).find("SysOp Only"), std::string::npos) << first;
    EXPECT_NE(StripAnsi(result.screen).find("Are you sure you want to continue?"),
              std::string::npos)
        << first;
  }
}

TEST(MainMenuTest, TwoMinuteWarningIsLoggedOnce) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  // The last argument leaves the caller two minutes, so the warning is already due when the menu
  // comes up.
  door.WriteNodeFile("DORINFO1.DEF", DorinfoText("PAT", "CALLER", 1, 2));
  // Two ignored keys draw the menu twice more, giving the warning further chances to be logged
  // again.
  RunResult result = door.Run({"7"}, {{"Hit <Enter> Key", "\r"}, {"Select [", "xxq"}});
  EXPECT_EQ(result.exit_code, 0);
  std::string log = door.ReadDoorFile("VARO_07.LOG");
  EXPECT_EQ(Occurrences(log, " <2> Sent 2 Minute Warning to PAT CALLER\r\n"), 1u);
  // A missing warning would also pass this comparison, as its position would be the largest value;
  // the count above rules that out.
  EXPECT_LT(log.find("viewing Main Menu."), log.find("Sent 2 Minute Warning"));
}

}  // namespace

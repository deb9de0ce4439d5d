// What a redemption posts to the message base, and which menu forms reach it.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/redeem_checks.h"
#include "tests/support/occurrences.h"
#include "tests/toolkit/board/hudson_reader.h"

namespace {

using redeem::Redeem;

// These tests run redemptions with different list sizes, switches and menu modes, then check the
// subjects posted to an empty Hudson message base or the list that was marked. The lists hold
// consecutive seven-digit SIDs from 3000000 up, so 3000003 is present in each and 3999999 in none.
std::string List(int entries) {
  std::string list;
  for (int i = 0; i < entries; ++i)
    list += std::to_string(3000000 + i) + "\r\n";
  return list;
}

TEST(RedeemMessagesTest, ThanksAfterAnUpgradeAndWarningOfALowList) {
  // Using a SID from 16 leaves 15 and brings the warning, from 17 leaves 16 and does not. An
  // invalid SID or /U drops the two messages about the upgrade, but the low list is still
  // reported.
  struct Case {
    std::string name;
    int entries;
    std::string sid;
    std::vector<std::string> args;
    std::vector<std::string> subjects;
  };
  const Case cases[] = {
      {"ValidLowList", 15, "3000003", {"1"}, {"VARO", "VARO Activity", "$10.00 SID List"}},
      // The count is what the list holds once the SID is used: 15 of 16.
      {"ValidSixteen", 16, "3000003", {"1"}, {"VARO", "VARO Activity", "$10.00 SID List"}},
      {"ValidSeventeen", 17, "3000003", {"1"}, {"VARO", "VARO Activity"}},
      {"InvalidLowList", 15, "3999999", {"1"}, {"$10.00 SID List"}},
      {"NoUpgradeLowList", 15, "3000003", {"1", "/U"}, {"$10.00 SID List"}},
  };
  for (const Case& c : cases) {
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    std::string base = door.node_dir() + "msgbase/";
    std::filesystem::create_directories(base);
    CreateEmptyHudsonBase(base);
    door.WriteDoorFile("VARORA.CFG", ExampleConfig(base, "1"));
    door.WriteDoorFile("ACTIVE10.DAT", List(c.entries));
    EXPECT_EQ(door.Run(c.args, Redeem("1", {c.sid})).exit_code, 0) << c.name;
    HudsonBaseContents contents = ReadHudsonBase(base);
    EXPECT_EQ(contents.problem, "") << c.name;
    std::vector<std::string> subjects;
    for (const HudsonMessageRecord& message : contents.messages)
      subjects.push_back(message.header.subject);
    // Comparing the whole vectors checks the order of posting as well as the subjects.
    EXPECT_EQ(subjects, c.subjects) << c.name;
    // Two or more subjects occur only in the cases with an upgrade. The warning posted alone must
    // not produce this log line.
    EXPECT_EQ(
        Occurrences(door.ReadDoorFile("VARO_01.LOG"), " <*> Posted message in Message Board #1"),
        c.subjects.size() >= 2 ? 1u : 0u)
        << c.name;
  }
}

TEST(RedeemMessagesTest, SingleKindMenusRedeemTheirKind) {
  // The same key "e" is sent in both modes, so the configured mode alone decides which list is
  // used.
  for (const auto& [mode, list] :
       {std::pair{"1", "ACTIVE10.DAT"}, std::pair{"2", "ACTIVE25.DAT"}}) {
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    door.WriteDoorFile("VARORA.CFG", ExampleConfig("", "0", mode));
    door.WriteDoorFile(list, "3000001\r\n");
    EXPECT_EQ(door.Run({"1"}, Redeem("e", {"3000001"})).exit_code, 0) << mode;
    EXPECT_EQ(door.ReadDoorFile(list), " *USED*\r\n") << mode;
  }
}

}  // namespace

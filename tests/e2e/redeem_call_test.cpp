// What a call does around a redemption: several in one call, the switches /U and /A, the
// caller leaving at the prompt or at the notice, a missing list.
#include <gtest/gtest.h>

#include <filesystem>

#include "sid/sub_date.h"
#include "tests/e2e/redeem_checks.h"
#include "tests/support/occurrences.h"
#include "toolkit/text/text.h"

namespace {

using frame::Matches;
using redeem::LogAfterMenu;
using redeem::Redeem;

// Each test plays one whole call against a scratch door directory: it lays out the caller's record
// and the SID lists, runs the door with a script of prompts and answers, then reads the files left
// behind. The expected state is spread over four places that have to agree: the list, the USED
// register, EXITINFO.BBS and the activity log. Most scripts come from Redeem, and a test that ends
// the call early drops or alters its last steps. SetUpCall comes first, and a test's own lists and
// config are written after it and before Run.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // Only the first match is replaced. If the sample config no longer holds the text, find gives
  // npos and replace throws std::out_of_range, so the test stops instead of running with an
  // unaltered setting.
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(RedeemCallTest, SecondRedemptionBuildsOnTheFirst) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  // Flags C4 and C5 for $10 only, so that the $25 redemption would lose them if its
  // whole-record write put back the record as it was read at the start.
  door.WriteDoorFile("VARORA.CFG",
                     Replaced(ExampleConfig(), "Flags C for $10 SID=", "Flags C for $10 SID=45"));
  door.WriteDoorFile("ACTIVE10.DAT", "1000001\r\n1000002\r\n");
  door.WriteDoorFile("ACTIVE25.DAT", "2500001\r\n2500002\r\n");
  std::vector<ScriptStep> script = Redeem("1", {"1000002"}, false);
  std::vector<ScriptStep> second = Redeem("2", {"2500001"});
  // The first script leaves out the quit and so ends back at the menu. The second one's opening
  // <Enter> step is skipped because the door is entered once per call; without the +1 the script
  // would wait for a prompt that has already passed.
  script.insert(script.end(), second.begin() + 1, second.end());
  RunResult result = door.Run({"1"}, script);
  EXPECT_EQ(result.exit_code, 0);

  // The marker " *USED*" is seven characters with its leading blank, as long as a SID, so a line
  // that holds nothing else keeps its length.
  EXPECT_EQ(door.ReadDoorFile("ACTIVE10.DAT"), "1000001\r\n *USED*\r\n");
  EXPECT_EQ(door.ReadDoorFile("ACTIVE25.DAT"), " *USED*\r\n2500002\r\n");
  ExitInfoRecord expected = SampleRecord();
  // The sample's 100 credits, then 100 for the $10 SID and 300 for the $25 one. A second write
  // based on the record as first read would end at 400.
  expected.Set(exitinfo::Credit, std::int32_t{100 + 100 + 300});
  expected.Set(exitinfo::Security, std::uint16_t{100});
  expected.Set(exitinfo::Group, std::uint16_t{2});
  expected.Set(exitinfo::SubDate, "09-29-30");  // 06-01-30 + 30 + 90
  // Flags are numbered from 1, eight to a letter, so C4 is 16 + 4 = 20 and C5 is 21. These two
  // come from the $10 redemption alone and show that the second one kept them.
  for (int flag : {1, 2, 3, 15, 16, 20, 21})
    expected.SetFlag(flag, true);
  EXPECT_TRUE(door.ReadNodeFile("EXITINFO.BBS") == RecordBytes(expected));
  std::string log = door.ReadDoorFile("VARO_01.LOG");
  EXPECT_EQ(Occurrences(log, " <$> PAT CALLER used SID #"), 2u);
  EXPECT_EQ(Occurrences(log, " <*> The record of PAT CALLER has been UpDated."), 1u);
}

// What the caller pays for is what the caller gets: a lapsed subscription renews from
// today, and a level already above the kind's is kept, never lowered.
TEST(RedeemCallTest, LapsedSubscriptionFromTodayAndNoLevelLowered) {
  // An expired date and an empty one both count 30 days from today, while a running one counts
  // from its own end: 06-01-30 becomes 07-01-30. Level 20 rises to the kind's 50, but 80 stays 80.
  struct Case {
    const char* name;
    std::string sub_date;
    std::uint16_t security;
    std::string expected_date;
    std::uint16_t expected_security;
  };
  const Case cases[] = {
      {"Lapsed", "01-01-25", 20, AddDaysToDate(DateStr(), 30), 50},
      {"NeverSet", "", 20, AddDaysToDate(DateStr(), 30), 50},
      {"Running", "06-01-30", 80, "07-01-30", 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDoor door;
    ExitInfoRecord record = SampleRecord();
    record.Set(exitinfo::SubDate, c.sub_date);
    record.Set(exitinfo::Security, c.security);
    door.SetUpCall(record);
    door.WriteDoorFile("ACTIVE10.DAT", "1000001\r\n");
    EXPECT_EQ(door.Run({"1"}, Redeem("1", {"1000001"})).exit_code, 0);
    // Starting from a copy of the input record makes the comparison below cover the whole record,
    // so a change to any field not set here fails the test too.
    ExitInfoRecord expected = record;
    expected.Set(exitinfo::Credit, std::int32_t{200});
    expected.Set(exitinfo::Security, c.expected_security);
    expected.Set(exitinfo::SubDate, c.expected_date);
    expected.SetFlag(1, true);
    expected.SetFlag(2, true);
    EXPECT_TRUE(door.ReadNodeFile("EXITINFO.BBS") == RecordBytes(expected));
    std::string log = door.ReadDoorFile("VARO_01.LOG");
    // Comparing two truth values checks both directions: the line has to appear for the caller at
    // level 80 and has to be absent for the two at level 20.
    EXPECT_EQ(log.find(" <*> PAT CALLER keeps security level 80, above the SID's level 50") !=
                  std::string::npos,
              c.security == 80)
        << log;
  }
}

TEST(RedeemCallTest, WithoutRecordUpdateTheSidIsStillUsedAndNothingElseChanges) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  // Both runs share one door directory and one record, so the checks after the loop judge the two
  // kinds together. The same SID stands in both lists and is spent once in each.
  for (const auto& [key, list] : {std::pair{"1", "ACTIVE10.DAT"}, std::pair{"2", "ACTIVE25.DAT"}}) {
    door.WriteDoorFile(list, "1000001\r\n");
    RunResult result = door.Run({"1", "/U"}, Redeem(key, {"1000001"}));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(StripAnsi(result.screen).find("the SysOp within the next 24 hours"),
              std::string::npos);
    EXPECT_EQ(door.ReadDoorFile(list), " *USED*\r\n");
  }
  // Two SIDs have been used by now, yet the record still has to equal the one the call was set up
  // with, byte for byte.
  EXPECT_TRUE(door.ReadNodeFile("EXITINFO.BBS") == RecordBytes(SampleRecord()));
  std::string log = door.ReadDoorFile("VARO_01.LOG");
  EXPECT_EQ(Occurrences(log, " <*> The User Record was NOT UpDated\r\n"), 1u);
  EXPECT_EQ(Occurrences(log, " <*> The Record of PAT CALLER was NOT UpDated.\r\n"), 1u);
  EXPECT_EQ(Occurrences(log, "ReWriting EXITINFO.BBS"), 0u);
  EXPECT_EQ(Occurrences(log, "has been UpDated"), 0u);
  EXPECT_EQ(Occurrences(log, "Setting selected Flags"), 0u);
}

TEST(RedeemCallTest, AddedSecurity) {
  // With /A the configured level is added to the caller's instead of replacing it: 20 + 50 = 70,
  // where a plain redemption gives 50. An empty setting adds nothing and leaves 20.
  struct Case {
    std::string security_line;
    std::uint16_t security;  // the caller's 20 afterwards
  };
  for (const Case& c : {Case{"50", 70}, Case{"", 20}}) {
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    door.WriteDoorFile("VARORA.CFG", Replaced(ExampleConfig(), "Security level for $10 SID=50",
                                              "Security level for $10 SID=" + c.security_line));
    door.WriteDoorFile("ACTIVE10.DAT", "1000001\r\n");
    EXPECT_EQ(door.Run({"1", "/A"}, Redeem("1", {"1000001"})).exit_code, 0);
    ExitInfoRecord record;
    std::string bytes = door.ReadNodeFile("EXITINFO.BBS");
    // Only the security level matters here, so the file is loaded back into a record and that one
    // field is read. The copy takes kRecordSize bytes, which means the file has to hold at least a
    // full record.
    std::copy_n(bytes.begin(), exitinfo::kRecordSize, record.bytes.begin());
    EXPECT_EQ(record.Get(exitinfo::Security), c.security) << "'" << c.security_line << "'";
  }
}

TEST(RedeemCallTest, HangUpAtTheNoticeLeavesTheSidUsed) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  door.WriteDoorFile("ACTIVE10.DAT", "1000001\r\n1000002\r\n");
  RunOptions hang_up;
  hang_up.input_end = InputEnd::kHangUp;
  // Without the quit step the script's last entry is the notice, which is the one the next line
  // empties. With the quit left in, the hang-up would move to the menu.
  std::vector<ScriptStep> script = Redeem("1", {"1000001"}, false);
  script.back().send = "";  // gone at "Hit any Key"
  RunResult result = door.Run({"1"}, script, hang_up);
  EXPECT_EQ(result.exit_code, 0);
  // The SID is spent before the notice is shown: the list is marked, the work file is gone and the
  // register has its line, although the caller never pressed a key.
  EXPECT_EQ(door.ReadDoorFile("ACTIVE10.DAT"), " *USED*\r\n1000002\r\n");
  EXPECT_FALSE(door.DoorFileExists("TEMP.10"));
  EXPECT_EQ(Occurrences(door.ReadDoorFile("USED10.DAT"), " <$> 1000001 - PAT CALLER on "), 1u);
  EXPECT_NE(door.ReadDoorFile("VARO_01.LOG").find(" <-> Carrier Lost."), std::string::npos);
}

TEST(RedeemCallTest, HangUpAtThePromptLeavesTheListAlone) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  door.WriteDoorFile("ACTIVE10.DAT", "1000001\r\n1000002xyz\r\n");
  RunOptions hang_up;
  hang_up.input_end = InputEnd::kHangUp;
  // The entry breaks off after "100" with no carriage return, so the caller leaves in the middle
  // of typing and there is no SID to look up.
  RunResult result = door.Run(
      {"1"}, {{"Hit <Enter> Key", "\r"}, {"Select [", "1"}, {"SID number or [Q]uit: ", "100"}},
      hang_up);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(door.ReadDoorFile("ACTIVE10.DAT"), "1000001\r\n1000002xyz\r\n");
  EXPECT_FALSE(door.DoorFileExists("TEMP.10"));
  // Equality with the bare header shows two things: the register was already created at the
  // prompt, and no SID was entered in it.
  EXPECT_EQ(door.ReadDoorFile("USED10.DAT"), redeem::kRegisterHeader10);
  EXPECT_NE(door.ReadDoorFile("VARO_01.LOG").find(" <-> Carrier Lost."), std::string::npos);
}

TEST(RedeemCallTest, EntriesAtThePrompt) {
  // The prompt count is the number of refused entries plus the one that is taken. A blank at
  // either edge spoils an entry even when it fills seven places, as " 123456" does, so the third
  // case asks five times. Eight characters are cut to the first seven: 10000023 becomes 1000002.
  struct Case {
    std::string name;
    std::vector<std::string> typed;
    std::vector<std::string> log;  // patterns of the redemption's lines
    int prompts;
  };
  // The log texts are patterns, so the dollar sign is escaped. The literal with \x01 is split
  // because a hex escape would otherwise swallow the digits 002 behind it.
  const Case cases[] = {
      {"QuitsLowerCase", {"q"}, {" <Q> PAT CALLER quit before entering SID"}, 1},
      {"QuitsAfterBlanks", {"  QX"}, {" <Q> PAT CALLER quit before entering SID"}, 1},
      {"ShortAndBlankEdgedEntriesAskAgain",
       {"", "123456", " 123456", "123456 ", "1000002"},
       {" <\\$> PAT CALLER used SID #1000002"},
       5},
      {"TooLongIsCutAtSeven", {"10000023"}, {" <\\$> PAT CALLER used SID #1000002"}, 1},
      {"ControlCharactersAndEscapes",
       {"\x1b[A1000\x01"
        "002"},
       {" <\\$> PAT CALLER used SID #1000002"},
       1},
  };
  for (const Case& c : cases) {
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    door.WriteDoorFile("ACTIVE10.DAT", "1000001\r\n1000002\r\n");
    // A stale work file must not get in the way of a new redemption, and a quit has to clear it
    // away as well, which is checked further down.
    door.WriteDoorFile("TEMP.10", "left by a crash");
    std::vector<ScriptStep> script = Redeem("1", c.typed, false);
    bool quits = c.log[0].starts_with(" <Q>");
    if (quits) script.pop_back();  // no notice after a quit
    // Both a quit and a finished redemption lead back to the menu, so the closing "q" is added
    // here for either, after the notice step has been dropped where it does not apply.
    script.push_back({"Select [", "q"});
    RunResult result = door.Run({"1"}, script);
    EXPECT_EQ(result.exit_code, 0) << c.name;
    EXPECT_EQ(Occurrences(StripAnsi(result.screen), "Enter your $10 SID number or [Q]uit: "),
              static_cast<std::size_t>(c.prompts))
        << c.name;
    std::vector<std::string> log = LogAfterMenu(door, "VARO_01.LOG");
    ASSERT_GE(log.size(), 2u) << c.name;
    EXPECT_TRUE(Matches(log[1], c.log[0])) << c.name << ": " << log[1];
    // The register exists from the prompt on, whatever the caller does.
    EXPECT_TRUE(door.ReadDoorFile("USED10.DAT").starts_with(redeem::kRegisterHeader10)) << c.name;
    if (quits) {
      EXPECT_FALSE(door.DoorFileExists("TEMP.10")) << c.name;
      EXPECT_EQ(door.ReadDoorFile("ACTIVE10.DAT"), "1000001\r\n1000002\r\n") << c.name;
    }
  }
}

// A Ctrl-Z ends a list only as its end-of-file mark; inside a line it is one of its bytes,
// and no entry after it is lost.
TEST(RedeemCallTest, CtrlZEndsTheListOnlyAtItsEnd) {
  // In the first case the Ctrl-Z sits between 12 and 34 in one line, and the SID on the next line
  // still has to be found and marked.
  struct Case {
    std::string list;
    std::string rewritten;
  };
  const Case cases[] = {
      {"12\x1a"
       "34\r\n1000000\r\n1007919\r\n",
       "12\x1a"
       "34\r\n *USED*\r\n1007919\r\n"},
      // The end-of-file mark and what follows it are kept.
      {std::string("1007919\r\n1000000\r\n\x1a\r\n\0", 21),
       std::string("1007919\r\n *USED*\r\n\x1a\r\n\0", 21)},
  };
  for (const Case& c : cases) {
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    door.WriteDoorFile("ACTIVE10.DAT", c.list);
    RunResult result = door.Run({"1"}, Redeem("1", {"1000000"}));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(door.ReadDoorFile("ACTIVE10.DAT"), c.rewritten);
    EXPECT_EQ(Occurrences(door.ReadDoorFile("VARO_01.LOG"), " <$> PAT CALLER used SID #1000000"),
              1u);
  }
}

// Lists as vendors' files and hand edits have them: a SID is found without the blanks
// around it, an entry of another length never matches, and no other line is changed.
TEST(RedeemCallTest, EntriesAreComparedTrimmedAndLinesAreNeverCut) {
  // The marker takes the place of the whole line, blanks included: "  1000001" shrinks from nine
  // characters to seven. Lines that do not match keep their blanks, and an eight-digit entry is
  // not taken for the seven digits it starts with.
  struct Case {
    const char* what;
    std::string list;
    std::string sid;
    std::string rewritten;
    bool valid;
  };
  const std::string blanks = "  1000000\r\n  1000001\r\n1000002\r\n";
  const Case cases[] = {
      {"an invalid SID, leading blanks", blanks, "9999999", blanks, false},
      {"a SID with leading blanks", blanks, "1000001", "  1000000\r\n *USED*\r\n1000002\r\n", true},
      {"a SID with a tab and blanks behind it", "1000000\t \r\n1000001\r\n", "1000000",
       " *USED*\r\n1000001\r\n", true},
      {"a longer entry beginning with the SID", "10000001\r\n1000000\r\n", "1000000",
       "10000001\r\n *USED*\r\n", true},
      {"only a longer entry", "10000001\r\n1000002\r\n", "1000000", "10000001\r\n1000002\r\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    door.WriteDoorFile("ACTIVE10.DAT", c.list);
    RunResult result = door.Run({"1"}, Redeem("1", {c.sid}));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(door.ReadDoorFile("ACTIVE10.DAT"), c.rewritten);
    std::string log = door.ReadDoorFile("VARO_01.LOG");
    // A valid SID gives one log line and one register line, an invalid one gives neither and a
    // single INVALID line instead, so each case checks both outcomes.
    EXPECT_EQ(Occurrences(log, " <$> PAT CALLER used SID #" + c.sid), c.valid ? 1u : 0u);
    EXPECT_EQ(Occurrences(door.ReadDoorFile("USED10.DAT"), " <$> "), c.valid ? 1u : 0u);
    EXPECT_EQ(Occurrences(log, " <X> PAT CALLER entered INVALID"), c.valid ? 0u : 1u);
  }
}

// A list that is not single-byte text is left as it is: the caller is told as for a
// missing list, and the log says why.
TEST(RedeemCallTest, ListWithAByteOrderMarkOrNulBytesIsRefused) {
  struct Case {
    const char* what;
    std::string list;
    std::string log;
  };
  // The UTF-16 list needs its length spelled out, as a plain literal would end at the first NUL: 2
  // bytes of mark, 14 for seven digits and 4 for the line end make 20. The literals are split so
  // that no escape runs on into the digit after it.
  const Case cases[] = {
      {"a UTF-8 byte-order mark",
       "\xEF\xBB\xBF"
       "1000000\r\n1000001\r\n",
       " <E> ACTIVE10.DAT begins with a byte-order mark (UTF-8): refused, left as it is"},
      {"UTF-16",
       std::string("\xFF\xFE"
                   "1\0"
                   "0\0"
                   "0\0"
                   "0\0"
                   "0\0"
                   "0\0"
                   "0\0\r\0\n\0",
                   20),
       " <E> ACTIVE10.DAT is UTF-16 text (a byte-order mark or NUL bytes): refused, left as it "
       "is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    door.WriteDoorFile("ACTIVE10.DAT", c.list);
    RunResult result = door.Run({"1"}, Redeem("1", {"1000000"}, false));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(StripAnsi(result.screen).find("numbers is missing."), std::string::npos);
    EXPECT_TRUE(door.ReadDoorFile("ACTIVE10.DAT") == c.list);
    std::vector<std::string> log = LogAfterMenu(door, "VARO_01.LOG");
    // The two lines behind the first are indexed below, so a shorter log has to end the test here.
    // They also fix the order: the reason for the refusal, then the exit.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[1], c.log);
    EXPECT_TRUE(Matches(log[2], " <\\*> PAT CALLER exited VaroRA Door at TIME")) << log[2];
    EXPECT_EQ(Occurrences(door.ReadDoorFile("USED10.DAT"), " <$> "), 0u);
    EXPECT_TRUE(door.ReadNodeFile("EXITINFO.BBS") == RecordBytes(SampleRecord()));
  }
}

// The marker's text, alone or with a seventh character, is never looked up: a list may hold
// such a line (an old merge turned " *USED*OLD" into "*USED*O").
TEST(RedeemCallTest, UsedMarkerTypedEndsTheRun) {
  // Entries are logged in capitals and without the leading blank, so " *used*" and "*used*" give
  // the same text. The six-character marker ends the run at once, unlike other short entries,
  // which are asked for again.
  struct Case {
    const char* typed;
    const char* logged;
  };
  for (const Case& c :
       {Case{"*used*", "*USED*"}, Case{"*used*o", "*USED*O"}, Case{" *used*", "*USED*"}}) {
    SCOPED_TRACE(c.typed);
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    // Trimmed, these lines equal what is typed, so a lookup would find a match and spend it. The
    // unchanged list at the end shows that none took place.
    const std::string list = " *USED*\r\n*USED*O\r\n*USED*1\r\n*USED*\r\n1000002\r\n";
    door.WriteDoorFile("ACTIVE10.DAT", list);
    door.WriteDoorFile("TEMP.10", "left by a crash");
    std::vector<ScriptStep> script = Redeem("1", {c.typed}, false);
    RunResult result = door.Run({"1"}, script);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(StripAnsi(result.screen).find("Sorry AssHole"), std::string::npos);
    std::vector<std::string> log = LogAfterMenu(door, "VARO_01.LOG");
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1],
              " <?> PAT CALLER attempted to enter \"" + std::string(c.logged) + "\" as the SID");
    EXPECT_EQ(Occurrences(door.ReadDoorFile("VARO_01.LOG"), " <$> "), 0u);
    // This way out skips the usual exit line, which tells it apart from a call that ends at a
    // missing list.
    EXPECT_EQ(Occurrences(door.ReadDoorFile("VARO_01.LOG"), "exited VaroRA Door"), 0u);
    EXPECT_FALSE(door.DoorFileExists("TEMP.10"));
    EXPECT_EQ(door.ReadDoorFile("ACTIVE10.DAT"), list);
    EXPECT_EQ(Occurrences(door.ReadDoorFile("USED10.DAT"), " <$> "), 0u);
  }
}

TEST(RedeemCallTest, MissingListEndsTheCall) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  std::filesystem::remove(door.door_dir() + "ACTIVE25.DAT");
  // The notice follows the menu choice directly, with no step for a SID, because a missing list is
  // noticed before the caller is asked for one. No quit step follows, as the call is over.
  RunResult result =
      door.Run({"1"}, {{"Hit <Enter> Key", "\r"}, {"Select [", "2"}, {"Hit any Key", " "}});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(StripAnsi(result.screen).find("numbers is missing."), std::string::npos);
  std::vector<std::string> log = LogAfterMenu(door, "VARO_01.LOG");
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[1], " <E> ACTIVE25.DAT ($25 SID List) is missing!");
  EXPECT_TRUE(Matches(log[2], " <\\*> PAT CALLER exited VaroRA Door at TIME")) << log[2];
  // The door must not make up for the missing list by creating an empty one, and it does not start
  // a register for it either.
  EXPECT_FALSE(door.DoorFileExists("ACTIVE25.DAT"));
  EXPECT_FALSE(door.DoorFileExists("USED25.DAT"));
}

TEST(RedeemCallTest, ListThatCannotBeReadIsARuntimeError) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  std::filesystem::remove(door.door_dir() + "ACTIVE10.DAT");
  // A directory under the list's name exists but cannot be read as a file, which gives a failure
  // other than "missing" without relying on file permissions. Any list of that name has to be
  // removed first, since create_directory fails on a regular file.
  std::filesystem::create_directory(door.door_dir() + "ACTIVE10.DAT");
  RunResult result = door.Run({"1"}, Redeem("1", {"1000001"}));
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_TRUE(std::filesystem::is_directory(door.door_dir() + "ACTIVE10.DAT"));
  // The failure comes before the SID prompt, so the rest of the script is never played.
  EXPECT_EQ(Occurrences(StripAnsi(result.screen), "Enter your $10 SID number"), 0u);
  EXPECT_NE(door.ReadDoorFile("VARRA01.ERR").find("Error : 5 "), std::string::npos);
}

}  // namespace

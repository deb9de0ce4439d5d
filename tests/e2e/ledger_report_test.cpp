// varora --report on the demo door directory after two redemptions: the figures, the chart,
// the JSON object as a JSON parser reads it, nothing changed on disk; and its errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "tests/e2e/demo_door.h"
#include "tests/e2e/parsed_json.h"
#include "tests/e2e/redeem_checks.h"
#include "tests/e2e/shell_command.h"

namespace {

namespace fs = std::filesystem;

// Runs real redemptions through the door, then runs the same program as a shell command to report
// on the files those calls left behind. Each test starts from its own copy of the demo files, so
// counts can be stated exactly. Redemptions must come before the report that is to show them,
// since the door directory is the only state the two share. Text output is searched for fragments,
// while JSON is flattened to dotted paths and compared value by value.
class LedgerReportTest : public ::testing::Test {
 protected:
  // The two drop files are what the door calls need to know their caller; the name given here is
  // the PAT CALLER expected in the reports.
  void SetUp() override {
    CopyDemoFiles(door_);
    door_.WriteNodeFile("DORINFO1.DEF", DorinfoText("PAT", "CALLER"));
    door_.WriteNodeFile("EXITINFO.BBS", RecordBytes(SampleRecord()));
  }
  // The key picks the menu entry and has to suit the SID: "1" goes with a $10 SID, "2" with a $25
  // one. A failed ASSERT returns from this helper only, so the test itself goes on.
  void RedeemDemoSid(const std::string& key, const std::string& sid) const {
    RunResult result = door_.Run({"1"}, redeem::Redeem(key, {sid}));
    ASSERT_EQ(result.exit_code, 0) << StripAnsi(result.screen);
  }
  // LC_ALL and LC_CTYPE take precedence over LANG, and an empty value counts as unset. Emptying
  // both lets lang alone choose the character set, whatever the locale of the machine running the
  // test.
  ShellResult Report(std::vector<std::string> args, const std::string& lang = "C") const {
    args.insert(args.begin(), "--report");
    return RunShellCommand(
        door_.door_dir() + "varora", args, door_.node_dir(),
        {.input = "", .env = {{"LANG", lang}, {"LC_ALL", ""}, {"LC_CTYPE", ""}}, .argv0 = ""});
  }
  ScratchDoor door_;
};

TEST_F(LedgerReportTest, TheDemoAfterTwoRedemptions) {
  RedeemDemoSid("1", "1000000");
  RedeemDemoSid("2", "2500000");
  // Taken after the redemptions, which do write, so that the comparison at the end covers the
  // three reports alone.
  auto before = SnapshotDirectory(door_.door_dir());

  ShellResult text = Report({door_.door_dir(), "--since", "01-01-80"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_EQ(text.err, "");
  // The figures hang together: 12 entries are 11 active and 1 used, and 1 sale in 8 weeks is 0.125
  // a week. The run-out line is matched by its label only, because its date moves with the day of
  // the run.
  for (const char* shown :
       {"$10 SIDs", "  active list         ACTIVE10.DAT: 11 active, 1 used marker, 12 entries",
        "  used register       USED10.DAT: 5 lines",
        "  redemptions         1 in all, 1 since 01-01-1980\n  in the last 7 days  1\n",
        "  top callers         PAT CALLER                          1",
        "  rate                1 sale in the last 8 weeks, 0.125 a week", "  runs out            ",
        "  low-list mark (15)  reached: 11 active", "$25 SIDs",
        "  active list         ACTIVE25.DAT: 11 active, 1 used marker, 12 entries",
        "  week from   redemptions, 7 days each; the last week ends today"})
    EXPECT_NE(text.out.find(shown), std::string::npos) << shown << "\n" << text.out;
  std::istringstream lines(text.out);
  int bars = 0;
  for (std::string line; std::getline(lines, line);) {
    // size() counts bytes, which equal columns only for ASCII, so the width is checked on the C
    // locale's output; a block character takes three bytes.
    EXPECT_LE(line.size(), 80u) << line;
    if (line.find("# 1") != std::string::npos) ++bars;
  }
  EXPECT_EQ(bars, 2);  // this week's, one for each kind, in '#' outside UTF-8
  EXPECT_EQ(text.out.find("\xE2\x96\x88"), std::string::npos);

  // In a UTF-8 locale the bars are blocks.
  ShellResult utf8 = Report({door_.door_dir()}, "C.UTF-8");
  EXPECT_NE(utf8.out.find("\xE2\x96\x88\xE2\x96\x88 1"), std::string::npos) << utf8.out;

  ShellResult json = Report({door_.door_dir(), "--json", "--since", "01-01-80"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  std::map<std::string, std::string> values = ParsedJson(json.out);
  // String values keep their JSON quotes, and array elements are addressed by index. A missing
  // path reads as an empty string through operator[] and so fails the comparison. The projection
  // follows from the counts: 11 active at 0.125 a week last 88 weeks, or 616 days, and the
  // low-list mark of 15 is already passed, hence 0 days.
  for (const auto& [path, value] :
       std::map<std::string, std::string>{{"format", "1"},
                                          {"door_directory", "\"" + door_.door_dir() + "\""},
                                          {"since", "\"1980-01-01\""},
                                          {"kinds.10.amount", "\"$10\""},
                                          {"kinds.10.active_list.present", "true"},
                                          {"kinds.10.active_list.active", "11"},
                                          {"kinds.10.active_list.used_markers", "1"},
                                          {"kinds.10.register.lines", "5"},
                                          {"kinds.10.register.header_lines", "4"},
                                          {"kinds.10.register.foreign_lines", "0"},
                                          {"kinds.10.register.torn_last_line", "false"},
                                          {"kinds.10.redemptions.all", "1"},
                                          {"kinds.10.redemptions.since", "1"},
                                          {"kinds.10.redemptions.last_7_days", "1"},
                                          {"kinds.10.redemptions.first.sid", "\"1000000\""},
                                          {"kinds.10.redemptions.last.caller", "\"PAT CALLER\""},
                                          {"kinds.10.top_callers.0.name", "\"PAT CALLER\""},
                                          {"kinds.10.top_callers.0.redemptions", "1"},
                                          {"kinds.10.weekly.11.redemptions", "1"},
                                          {"kinds.10.projection.per_week", "0.125"},
                                          {"kinds.10.projection.low_list_in_days", "0"},
                                          {"kinds.10.projection.runs_out_in_days", "616"},
                                          {"kinds.25.redemptions.first.sid", "\"2500000\""},
                                          {"kinds.25.active_list.active", "11"}})
    EXPECT_EQ(values[path], value) << path;
  // Both dates come from the same report, so the test needs no clock of its own and cannot be
  // upset by midnight passing.
  EXPECT_EQ(values["today"], values["kinds.10.weekly.11.to"]);
  // Uses count() because operator[] would create the very entry whose absence is tested.
  EXPECT_EQ(values.count("kinds.10.top_callers.1.name"), 0u);

  EXPECT_EQ(SnapshotDirectory(door_.door_dir()), before);  // read only
}

// A purchase whose hook failed is in the ledger, the one place the sysop looks.
TEST_F(LedgerReportTest, ListsPurchasesNotCompleted) {
  // Redeemed without the hook, this purchase completes; it is the contrast to the one that fails
  // below.
  RedeemDemoSid("1", "1000000");
  door_.WriteDoorFile("fail.sh", "#!/bin/sh\nexit 3\n");
  // The script is run by its path, so it needs the execute bit.
  fs::permissions(door_.door_dir() + "fail.sh", fs::perms::owner_all);
  RunOptions failing;
  failing.env["VARORA_ON_REDEEM"] = door_.door_dir() + "fail.sh";
  // The call still exits with 0 although the hook returns 3, so the exit status does not reveal
  // the failure.
  ASSERT_EQ(door_.Run({"1"}, redeem::Redeem("1", {"1007919"}), failing).exit_code, 0);

  ShellResult text = Report({door_.door_dir()});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find("  not completed       1 purchase (varora --pending lists them"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("    1007919  "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("PAT CALLER: hook"), std::string::npos) << text.out;
  // The search starts at the $25 heading, since the $10 section before it does contain the phrase.
  EXPECT_EQ(text.out.find("not completed", text.out.find("$25 SIDs")), std::string::npos)
      << text.out;  // no $25 purchase was ever followed

  std::map<std::string, std::string> values = ParsedJson(Report({door_.door_dir(), "--json"}).out);
  EXPECT_EQ(values["kinds.10.purchases.followed"], "true");
  // Both purchases are counted, but only 1007919 is listed as incomplete, so index 1 must not
  // exist.
  EXPECT_EQ(values["kinds.10.purchases.purchases"], "2");
  EXPECT_EQ(values["kinds.10.purchases.incomplete.0.sid"], "\"1007919\"");
  EXPECT_EQ(values["kinds.10.purchases.incomplete.0.date"], values["today"]);
  EXPECT_EQ(values.count("kinds.10.purchases.incomplete.1.sid"), 0u);
}

TEST_F(LedgerReportTest, NoSalesAndNoRegisterYet) {
  ShellResult result = Report({door_.door_dir()});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("  used register       USED10.DAT is not there: no redemptions yet"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("  projection          no sales in 8 weeks"), std::string::npos);
  // Reporting on a missing register must not create it.
  EXPECT_FALSE(door_.DoorFileExists("USED10.DAT"));
}

// The statuses follow sysexits.h: 64 for a wrong command line, 66 for input that cannot be used.
// Standard output stays empty in each case, so a script reading it never takes an error for a
// report.
TEST_F(LedgerReportTest, ErrorsHaveTheirExitStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string error;  // part of standard error
  };
  // The directory has to exist, or its case would stop at the "does not exist" error instead of
  // reaching the check for lists.
  fs::create_directory(door_.door_dir() + "empty");
  for (const Case& c : std::vector<Case>{
           {{door_.door_dir(), "--since", "2026-12-01"}, 64, "--since takes a date as MM-DD-YY"},
           {{door_.door_dir(), "--since"}, 64, "--since needs a date"},
           {{door_.door_dir(), "--colour"}, 64, "unexpected argument --colour"},
           {{door_.door_dir(), door_.door_dir()}, 64, "usage: varora --report [DIR]"},
           {{door_.door_dir() + "nowhere"}, 66, "nowhere/ does not exist"},
           {{door_.door_dir() + "VARORA.CFG"}, 66, "is not a directory"},
           {{door_.door_dir() + "empty"}, 66, "holds no active list and no used register"}}) {
    ShellResult result = Report(c.args);
    EXPECT_EQ(result.exit_code, c.status) << c.error;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace

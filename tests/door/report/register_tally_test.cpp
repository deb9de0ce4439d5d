// The figures of a used register, from registers written as the door writes them and as
// hands and power cuts leave them.
#include "door/report/register_tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sid/sid_kind.h"
#include "sid/sid_list.h"

namespace {

// 12-25-26, the day the tests count against.
const LedgerDay kToday = *ReadDoorDate("12-25-26");

// Four lines in all: the title, which differs by kind, and three that the kinds share. That is why
// the other kind's header counts as 3 header lines and 1 foreign line.
std::string Header(SidKind kind) {
  return std::string(SidKindOf(kind).register_title) + "\r\n" + std::string(kRegisterHeader);
}

// Nothing is checked here, so a test gets a damaged line by passing a bad date, a short SID or a
// long name.
std::string Line(const std::string& sid, const std::string& caller, const std::string& date,
                 const std::string& time = "12:00:00") {
  return " <$> " + sid + " - " + caller + " on " + date + " at " + time + "\r\n";
}

// In these cases lines is the sum of header_lines, redemptions and foreign: 4 + 2 + 9 = 15 for
// DamagedLines. A torn last line is in none of them and shows in torn alone. The since figure is a
// part of redemptions.
struct Expected {
  std::int64_t lines = 0, header_lines = 0, redemptions = 0, since = 0, foreign = 0;
  bool torn = false;
  std::string first{}, last{};  // "MM-DD-YYYY HH:MM:SS caller", empty for none
  std::vector<CallerCount> top{};
};

struct RegisterCase {
  // Becomes the test's name, so it must be unique and made of letters, digits and underscores.
  std::string name;
  SidKind kind;
  std::string bytes;
  Expected expected;
};

// Puts day, time and caller into one string, so that a single comparison covers them and a missing
// redemption compares as empty.
std::string Told(const std::optional<RegisteredRedemption>& redemption) {
  if (!redemption) return "";
  return *ReportDateText(redemption->day) + " " + ClockText(redemption->second) + " " +
         redemption->caller;
}

// The block must not be 0, or the loop would never advance. An empty register is never fed, just
// finished. Finish has to come before the figures are read: until the input has ended, a tail
// without a line end could still be a line in the making.
RegisterTally Tallied(const RegisterCase& c, std::size_t block) {
  RegisterTally tally(c.kind, {kToday, *ReadDoorDate("12-01-26")});
  for (std::size_t at = 0; at < c.bytes.size(); at += block)
    tally.Feed(std::string_view(c.bytes).substr(at, block));
  tally.Finish();
  return tally;
}

class RegisterTallyTest : public ::testing::TestWithParam<RegisterCase> {};

// Every register in one block and cut into blocks of every size up to a few lines: a line
// across blocks counts as the same line.
TEST_P(RegisterTallyTest, CountsWhatTheDoorWrote) {
  const RegisterCase& c = GetParam();
  // The first size takes the register whole; the 1 added keeps it above 0 for the empty one. Size
  // 1 also parts each \r from its \n, and the line of 300 characters spans several blocks even at
  // 200.
  for (std::size_t block : {c.bytes.size() + 1, std::size_t{1}, std::size_t{2}, std::size_t{7},
                            std::size_t{40}, std::size_t{81}, std::size_t{200}}) {
    RegisterTally tally = Tallied(c, block);
    const RegisterFigures& f = tally.figures();
    SCOPED_TRACE("blocks of " + std::to_string(block));
    EXPECT_EQ(f.lines, c.expected.lines);
    EXPECT_EQ(f.header_lines, c.expected.header_lines);
    EXPECT_EQ(f.redemptions, c.expected.redemptions);
    EXPECT_EQ(f.since, c.expected.since);
    EXPECT_EQ(f.foreign_lines, c.expected.foreign);
    EXPECT_EQ(f.torn_last_line, c.expected.torn);
    EXPECT_EQ(Told(f.first), c.expected.first);
    EXPECT_EQ(Told(f.last), c.expected.last);
    std::vector<CallerCount> top = tally.callers().Top(5);
    // The loop below indexes the expected callers by the same i, so differing sizes must stop the
    // test here.
    ASSERT_EQ(top.size(), c.expected.top.size());
    for (std::size_t i = 0; i < top.size(); ++i) {
      EXPECT_EQ(top[i].name, c.expected.top[i].name);
      EXPECT_EQ(top[i].redemptions, c.expected.top[i].redemptions);
    }
  }
}

// 35 characters is the longest name these cases accept; with one more, in DamagedLines, the line
// is foreign.
const std::string kName35 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678";

// The nine foreign lines of DamagedLines are month 13, 02-29 in 2025, hour 24, a SID of six
// digits, a name of 36 characters, the note, the empty line, the 300 x's and the time without
// seconds. Its top callers tie at 1 and stand in the order met, though the second has the earlier
// date. In SeveralYears since is 3: 12-01-26, the first day that counts, and the two lines of
// 2079, which lie after today. Those two share a date, so their times decide which is last.
INSTANTIATE_TEST_SUITE_P(
    Registers, RegisterTallyTest,
    ::testing::Values(
        RegisterCase{"Empty", SidKind::k10, "", {}},
        RegisterCase{
            "HeaderOnly", SidKind::k10, Header(SidKind::k10), {.lines = 4, .header_lines = 4}},
        RegisterCase{"OneLine",
                     SidKind::k10,
                     Header(SidKind::k10) + Line("1234567", "PAT CALLER", "12-24-26", "23:59:59"),
                     {.lines = 5,
                      .header_lines = 4,
                      .redemptions = 1,
                      .since = 1,
                      .first = "12-24-2026 23:59:59 PAT CALLER",
                      .last = "12-24-2026 23:59:59 PAT CALLER",
                      .top = {{"PAT CALLER", 1}}}},
        // Hand-edited and damaged lines: counted, skipped, never in the figures.
        RegisterCase{"DamagedLines",
                     SidKind::k10,
                     Header(SidKind::k10) + Line("1234567", "PAT CALLER", "12-24-26") +
                         Line("1234568", "BAD DATE", "13-01-26") +
                         Line("1234569", "BAD DAY", "02-29-25") +
                         Line("1234570", "BAD TIME", "12-24-26", "24:00:00") +
                         Line("123456", "SHORT SID", "12-24-26") +
                         Line("1234571", kName35 + "9", "12-24-26") + "a note of the sysop\r\n" +
                         "\r\n" + std::string(300, 'x') + "\r\n" +
                         " <$> 1234572 - PAT CALLER on 12-24-26 at 12:00\r\n" +
                         Line("1234573", kName35, "12-23-26"),
                     {.lines = 15,
                      .header_lines = 4,
                      .redemptions = 2,
                      .since = 2,
                      .foreign = 9,
                      .first = "12-23-2026 12:00:00 " + kName35,
                      .last = "12-24-2026 12:00:00 PAT CALLER",
                      .top = {{"PAT CALLER", 1}, {kName35, 1}}}},
        // A power cut in the middle of an append; the next append began a line of its own.
        RegisterCase{"TornLines",
                     SidKind::k25,
                     Header(SidKind::k25) + " <$> 7654321 - PAT CAL\r\n" +
                         Line("7654322", "PAT CALLER", "12-02-26") +
                         " <$> 7654323 - PAT CALLER on 1",
                     {.lines = 6,
                      .header_lines = 4,
                      .redemptions = 1,
                      .since = 1,
                      .foreign = 1,
                      .torn = true,
                      .first = "12-02-2026 12:00:00 PAT CALLER",
                      .last = "12-02-2026 12:00:00 PAT CALLER",
                      .top = {{"PAT CALLER", 1}}}},
        // A whole line whose line end was not written yet is torn too; a DOS end-of-file
        // mark is not.
        RegisterCase{"LineWithoutItsEnd",
                     SidKind::k10,
                     Line("1234567", "PAT CALLER", "12-24-26").substr(0, 45),
                     {.torn = true}},
        RegisterCase{"EndOfFileMark",
                     SidKind::k10,
                     Line("1234567", "PAT CALLER", "12-24-26") + "\x1a\x1a",
                     {.lines = 1,
                      .redemptions = 1,
                      .since = 1,
                      .first = "12-24-2026 12:00:00 PAT CALLER",
                      .last = "12-24-2026 12:00:00 PAT CALLER",
                      .top = {{"PAT CALLER", 1}}}},
        // Two-digit years read as 1980 to 2079; the first and last by date, not by place.
        RegisterCase{"SeveralYears",
                     SidKind::k10,
                     Header(SidKind::k10) + Line("1000001", "ANN", "06-15-99") +
                         Line("1000002", "BOB", "01-01-80", "00:00:00") +
                         Line("1000003", "ANN", "02-29-00") + Line("1000004", "ANN", "12-31-79") +
                         Line("1000005", "BOB", "12-31-79", "23:59:59") +
                         Line("1000006", "CY", "12-01-26"),
                     {.lines = 10,
                      .header_lines = 4,
                      .redemptions = 6,
                      .since = 3,
                      .first = "01-01-1980 00:00:00 BOB",
                      .last = "12-31-2079 23:59:59 BOB",
                      .top = {{"ANN", 3}, {"BOB", 2}, {"CY", 1}}}},
        // The other kind's title is not this register's; LF line ends are the door's lines
        // with their ends changed.
        RegisterCase{"TwoKinds",
                     SidKind::k10,
                     Header(SidKind::k25) + Line("2500001", "PAT CALLER", "12-20-26") +
                         " <$> 2500002 - PAT CALLER on 12-21-26 at 08:00:00\n",
                     {.lines = 6,
                      .header_lines = 3,
                      .redemptions = 2,
                      .since = 2,
                      .foreign = 1,
                      .first = "12-20-2026 12:00:00 PAT CALLER",
                      .last = "12-21-2026 08:00:00 PAT CALLER",
                      .top = {{"PAT CALLER", 2}}}}),
    [](const auto& info) { return info.param.name; });

// The cheapest crash test: the register cut at every length. Every whole line before the
// cut counts; the cut one is torn, never foreign.
TEST(RegisterTallyCutTest, EveryLengthOfARegister) {
  std::string whole = Header(SidKind::k10);
  std::vector<std::size_t> ends;
  for (int i = 0; i < 3; ++i) {
    whole += Line("100000" + std::to_string(i), "CALLER " + std::to_string(i),
                  "12-2" + std::to_string(i) + "-26");
    // The offset just past the line's \n, so a cut at exactly this value keeps the line whole. The
    // header's line ends are left out, because they add no redemption.
    ends.push_back(whole.size());
  }
  // Runs from nothing at all to the whole register, both ends included.
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    // The since figure is not checked in this test, so its first day can be 0.
    RegisterTally tally(SidKind::k10, {kToday, 0});
    tally.Feed(std::string_view(whole).substr(0, cut));
    tally.Finish();
    const RegisterFigures& f = tally.figures();
    std::int64_t whole_lines =
        std::count(ends.begin(), ends.end(), 0) +
        std::count_if(ends.begin(), ends.end(), [&](std::size_t end) { return end <= cut; });
    // A cut between \r and \n leaves the line torn, and so does one inside the header. A cut at 0
    // leaves no line to be torn.
    bool at_line_end = cut == 0 || whole[cut - 1] == '\n';
    SCOPED_TRACE("cut at " + std::to_string(cut));
    EXPECT_EQ(f.redemptions, whole_lines);
    EXPECT_EQ(f.foreign_lines, 0);
    EXPECT_EQ(f.torn_last_line, !at_line_end);
  }
}

// Weeks of 7 days ending today, and the 8 weeks of the rate; lines of days to come count in
// all only.
TEST(RegisterTallyWeeksTest, DaysFallInTheirWeeks) {
  std::string bytes;
  // An age falls in week 11 - age / 7: 83 gives 0, 55 gives 4, and 0 and 6 both give 11. 84 is one
  // day too old for the chart. -1 is tomorrow and must be kept out before dividing, since -1 / 7
  // is 0 in C++ and would add it to the current week.
  for (int age : {0, 6, 7, 14, 55, 56, 83, 84, -1}) {
    LedgerDay day = kToday - age;
    std::string iso = *IsoDateText(day);  // YYYY-MM-DD
    // Turns 2026-12-25 into the register's 12-25-26: month, day, then the last two digits of the
    // year.
    bytes +=
        Line("1234567", "PAT", iso.substr(5, 2) + "-" + iso.substr(8, 2) + "-" + iso.substr(2, 2));
  }
  RegisterTally tally(SidKind::k10, {kToday, kToday});
  tally.Feed(bytes);
  tally.Finish();
  const RegisterFigures& f = tally.figures();
  std::array<std::int64_t, kChartWeeks> weeks{};
  weeks[0] = 1;   // 83 days ago
  weeks[3] = 1;   // 56
  weeks[4] = 1;   // 55
  weeks[9] = 1;   // 14
  weeks[10] = 1;  // 7
  weeks[11] = 2;  // today and 6 days ago
  EXPECT_EQ(f.weeks, weeks);
  // Ages 0, 6, 7, 14 and 55 lie within the 56 days of the rate; age 56 is the first outside.
  EXPECT_EQ(f.rate_weeks, 5);
  EXPECT_EQ(f.redemptions, 9);
  EXPECT_EQ(f.since, 2);  // today and tomorrow
}

TEST(CallerTallyTest, TopCallersMostFirstTiesByFirstMet) {
  CallerTally tally;
  // Case matters, so bob is not added to BOB. FAY and bob also have 1 each but were met after ED,
  // so the limit of 5 drops them. Being left out of Top does not make a name untallied.
  for (const char* name : {"BOB", "ANN", "CY", "ANN", "DEE", "BOB", "ED", "FAY", "ANN", "bob"})
    tally.Add(name);
  std::vector<CallerCount> top = tally.Top(5);
  std::vector<std::string> names;
  for (const CallerCount& caller : top)
    names.push_back(caller.name + "=" + std::to_string(caller.redemptions));
  EXPECT_EQ(names, (std::vector<std::string>{"ANN=3", "BOB=2", "CY=1", "DEE=1", "ED=1"}));
  EXPECT_EQ(tally.untallied(), 0);
}

// With room for 2000 names, the last 500 of 2500 find no place in either round: 2 * 500 = 1000
// untallied. Names that have a place go on counting once the room is full, which takes number 7 to
// 3. The others tie at 2, and number 0 was met first.
TEST(CallerTallyTest, NamesBeyondTheRoomAreCountedTogether) {
  CallerTally tally(2000);
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 2500; ++i)
      tally.Add("CALLER NUMBER " + std::to_string(i));
  tally.Add("CALLER NUMBER 7");
  std::vector<CallerCount> top = tally.Top(2);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].name, "CALLER NUMBER 7");
  EXPECT_EQ(top[0].redemptions, 3);
  EXPECT_EQ(top[1].name, "CALLER NUMBER 0");
  EXPECT_EQ(tally.untallied(), 1000);
}

}  // namespace

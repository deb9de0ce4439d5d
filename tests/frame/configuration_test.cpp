/*
 * Checks how ReadConfiguration turns the lines of VARORA.CFG into settings. A test usually takes
 * the example's lines, replaces a few by number with With, and passes them to Read, which writes
 * the file into a scratch directory and runs the reader on it. The results land in the shared
 * settings object, looked at directly or through Kind10 and Kind25. Each Read starts that object
 * afresh, so the expectations must come before the next Read.
 */
#include "frame/configuration.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frame/door_settings.h"
#include "tests/e2e/door_process.h"
#include "tests/fresh_run.h"
#include "tests/support/scratch_dir.h"
#include "toolkit/door_toolkit.h"

namespace {

// The example settings, by counted line (the file's leading comment left out).
const std::vector<std::string> kExample = [] {
  std::vector<std::string> lines = SplitLines(ExampleConfig());
  lines.erase(lines.begin());
  return lines;
}();

// The settings the last Read filled in.
DoorSettings settings;

const KindSettings& Kind10() {
  return settings.Kind(SidKind::k10);
}
const KindSettings& Kind25() {
  return settings.Kind(SidKind::k25);
}

class ConfigurationTest : public FreshRunTest {
 protected:
  // Reads a file of the given lines, the caller having security 20 and group 1.
  void Read(const std::vector<std::string>& lines, const std::string& line_end = "\r\n") {
    // Binary mode writes the line ends exactly as given, which the test of "\n" and "\r" files
    // relies on.
    std::ofstream out(dir_.path() + "VARORA.CFG", std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines)
      out << line << line_end;
    // Closing flushes the file; without it the reader could find an empty or partial one.
    out.close();
    // Clears what an earlier Read left, so a value the reader fails to set cannot pass by being
    // left over from the case before.
    settings = DoorSettings{};
    settings.door_dir = dir_.path();
    ResetToolkit();
    ExitInfoRecord record;
    record.Set(exitinfo::Security, std::uint16_t{20});
    record.Set(exitinfo::Group, std::uint16_t{1});
    ReadConfiguration(settings, record);
  }

  static std::vector<std::string> With(std::initializer_list<std::pair<int, std::string>> changes,
                                       std::vector<std::string> lines = kExample) {
    for (const auto& [line, text] : changes)
      lines[static_cast<std::size_t>(line - 1)] = text;
    return lines;
  }

  ScratchDir dir_;
};

TEST_F(ConfigurationTest, ExampleFile) {
  std::vector<std::string> lines = kExample;
  // Comment lines do not count, wherever they stand.
  lines.insert(lines.begin(), "; VaroRA settings");
  lines.insert(lines.begin() + 5, "");
  lines.insert(lines.begin() + 9, " Indented=7");
  lines.insert(lines.begin() + 12, "lower case=7");
  lines.insert(lines.begin() + 15, "9 digits=7");
  lines.push_back("; the end");
  Read(lines);
  EXPECT_EQ(Kind10().security, 50);
  EXPECT_EQ(Kind10().sub_days, 30);
  EXPECT_EQ(Kind25().security, 100);
  EXPECT_EQ(Kind25().sub_days, 90);
  EXPECT_EQ(Kind10().group, 1);  // empty: the caller's own group
  EXPECT_EQ(Kind25().group, 2);
  EXPECT_EQ(Kind10().credits, 100);
  EXPECT_EQ(Kind25().credits, 300);
  EXPECT_EQ(Kind10().flags[0], "12");
  EXPECT_EQ(Kind10().flags[1], "");
  EXPECT_EQ(Kind25().flags[0], "123");
  EXPECT_EQ(Kind25().flags[1], "78");
  EXPECT_EQ(Kind10().new_list, "NEW10.TXT");
  EXPECT_EQ(Kind25().new_list, "NEW25.TXT");
  EXPECT_EQ(settings.cfg_menu_mode, 3);
  EXPECT_TRUE(settings.flags_configured);
  EXPECT_FALSE(settings.notify_switch);
  EXPECT_FALSE(settings.raxit_check);
  EXPECT_FALSE(Kind10().security_empty);
}

TEST_F(ConfigurationTest, LineEndsOfLinuxAndOldMacFiles) {
  for (const char* line_end : {"\n", "\r"}) {
    Read(kExample, line_end);
    EXPECT_EQ(Kind10().security, 50) << "line end " << int(line_end[0]);
    EXPECT_EQ(settings.cfg_menu_mode, 3) << "line end " << int(line_end[0]);
  }
}

TEST_F(ConfigurationTest, NumberValues) {
  using Field = std::function<long long()>;
  // The fields are functions and not values because the table is built before the first Read; each
  // is called after the Read of its own case.
  const Field security10 = [] { return Kind10().security; };
  const Field credits10 = [] { return Kind10().credits; };
  const Field board = [] { return settings.cfg_msg_board; };
  const Field menu = [] { return settings.cfg_menu_mode; };
  struct Case {
    int line;
    std::string text;
    Field field;
    long long value;
  };
  // Security is held as an unsigned 16-bit number, so 70000 becomes 4464 and -1 becomes 65535,
  // while credits keep their sign. "$" marks hexadecimal: $40 is 4 * 16 = 64. For the length
  // limit, "Credits=" has 8 characters: with 55 zeros and "12" the line has 65 and is read whole;
  // with 56 zeros it has 66, loses the final 2 and reads as 1.
  const Case cases[] = {
      {1, "Security=50 ", security10, 0},  // a trailing blank: invalid, reads as 0
      {1, "Security= 50", security10, 50},
      {1, "Security=", security10, 20},    // empty: the caller's own level
      {1, "Security=  ", security10, 0},   // blanks are not empty
      {1, "A", security10, 0},             // a one-letter line is its own value
      {1, "Security 60", security10, 0},   // no "=": the whole line is the value
      {1, "Security=x=7", security10, 7},  // the text after the last "="
      {1, "Security=$40", security10, 64},
      {1, "Security=70000", security10, 70000 - 65536},  // the low 16 bits
      {1, "Security=-1", security10, 65535},
      {6, "Group=", [] { return Kind10().group; }, 1},
      {7, "Group=", [] { return Kind25().group; }, 1},
      {3, "Security=", [] { return Kind25().security; }, 20},
      {8, "Credits=-5", credits10, -5},
      {8, "Credits=" + std::string(55, '0') + "12", credits10, 12},  // 65 characters
      {8, "Credits=" + std::string(56, '0') + "12", credits10, 1},   // cut at 65
      {19, "Board=5 ", board, 0},                                    // no message base: no board
      {23, "Menu=0", menu, 3},
      {23, "Menu=-1", menu, 3},
      {23, "Menu=", menu, 3},
      {23, "Menu=4", menu, 4},
      {23, "Menu=2  ", menu, 2},  // trailing blanks removed before reading
  };
  for (const Case& c : cases) {
    Read(With({{c.line, c.text}}));
    EXPECT_EQ(c.field(), c.value) << "line " << c.line << ": " << c.text;
  }
}

// An empty line takes the caller's level, 20, so the number alone cannot tell it from a typed 20;
// the separate flag does. A typed 0 is not empty.
TEST_F(ConfigurationTest, EmptySecurityLinesAreRemembered) {
  Read(With({{1, "Security="}, {3, "Security=0"}}));
  EXPECT_TRUE(Kind10().security_empty);
  EXPECT_FALSE(Kind25().security_empty);
}

TEST_F(ConfigurationTest, FlagTexts) {
  std::vector<std::string> no_flags = kExample;
  for (int line = 10; line <= 17; ++line)
    no_flags[static_cast<std::size_t>(line - 1)] = "Flags=";
  struct Case {
    std::string text;
    std::string stored;
    bool configured;
  };
  // A single digit is stored but does not count as configured, while "05" does. In the last case
  // the first nine characters are the eight digits and a blank, and that blank is dropped too.
  const Case cases[] = {
      {"Flags=5", "5", false},
      {"Flags=5   ", "5", false},  // trailing blanks removed
      {"Flags=05", "05", true},
      {"Flags=1234567890", "123456789", true},  // at most 9
      {"Flags=12345678  9", "12345678", true},
  };
  for (const Case& c : cases) {
    Read(With({{13, c.text}}, no_flags));
    EXPECT_EQ(Kind10().flags[3], c.stored) << c.text;
    EXPECT_EQ(settings.flags_configured, c.configured) << c.text;
  }
}

TEST_F(ConfigurationTest, MessageBaseAndSemaphoreSwitches) {
  struct Case {
    std::string base, board, semaphore;
    std::string stored_base;
    int stored_board;
    bool notify;
    std::string stored_semaphore;
    bool raxit;
  };
  // A base path needs five characters and a board above 0 before notify_switch goes on and the
  // path gains its closing slash; with board 0 or -2 it stays without one. The semaphore path is
  // judged separately: "/s" stays as it is, "/sem" gains a slash and turns raxit_check on. A path
  // that already ends in a slash gets no second one.
  const Case cases[] = {
      {"Base=/m/b", "Board=5", "Sem=", "/m/b", 0, false, "", false},  // 4 characters
      {"Base=/m/bs", "Board=5", "Sem=/s", "/m/bs/", 5, true, "/s", false},
      {"Base=/Ra/MsgBase/", "Board=5", "Sem=/Ra/Sem", "/Ra/MsgBase/", 5, true, "/Ra/Sem/", true},
      {"Base=/ra/msgbase", "Board=0", "Sem=/sem", "/ra/msgbase", 0, false, "/sem/", true},
      {"Base=/ra/msgbase  ", "Board=-2", "Sem=/sem  ", "/ra/msgbase", -2, false, "/sem/", true},
  };
  for (const Case& c : cases) {
    Read(With({{18, c.base}, {19, c.board}, {20, c.semaphore}}));
    EXPECT_EQ(settings.cfg_msg_base_path, c.stored_base) << c.base;
    EXPECT_EQ(settings.cfg_msg_board, c.stored_board) << c.base;
    EXPECT_EQ(settings.notify_switch, c.notify) << c.base;
    EXPECT_EQ(settings.cfg_semaphore_path, c.stored_semaphore) << c.semaphore;
    EXPECT_EQ(settings.raxit_check, c.raxit) << c.semaphore;
  }
}

// The second name has 22 characters, more than the 8.3 form of DOS file names allows, and must
// come through whole.
TEST_F(ConfigurationTest, VendorListNamesAreUpperCasedAndNeverCut) {
  Read(With({{21, "New=new10.txt  "}, {22, "New=brightline-25-list.txt"}}));
  EXPECT_EQ(Kind10().new_list, "NEW10.TXT");
  EXPECT_EQ(Kind25().new_list, "BRIGHTLINE-25-LIST.TXT");
}

}  // namespace

// The ledger of a door directory read from its files, as text and as JSON.
#include "door/report/ledger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "door/report/ledger_json.h"
#include "door/report/ledger_text.h"
#include "tests/e2e/parsed_json.h"
#include "tests/support/scratch_dir.h"

namespace {

// Fixed days, so that the projected date and the week starts expected below do not move with the
// clock.
const LedgerDates kDates{*ReadDoorDate("12-25-26"), *ReadDoorDate("12-01-26")};

class LedgerTest : public ::testing::Test {
 protected:
  // Binary mode keeps line ends and odd bytes as given. The name is joined directly to the path,
  // which has to end in a separator.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_.path() + name, std::ios::binary) << bytes;
  }
  // The fault's text is evaluated only when the expectation fails, and then fault holds a value.
  Ledger Read() const {
    Ledger ledger;
    std::optional<LedgerFault> fault = ReadLedger(dir_.path(), kDates, ledger);
    EXPECT_FALSE(fault) << fault->text;
    return ledger;
  }
  std::string Text(const Ledger& ledger) const {
    std::string text;
    for (const LedgerLine& line : LedgerText(ledger, ChartBars::kHashes))
      text += line.text + "\n";
    return text;
  }
  ScratchDir dir_;
};

// Callers' names are code page 437 and may hold any byte: the JSON stays valid, the names
// come out as their characters.
TEST_F(LedgerTest, NamesOfAnyBytesInJsonAndSkippedLinesInText) {
  // Three entries: a SID, a used marker and an empty line. The empty one counts as active, hence 2
  // active.
  Write("ACTIVE10.DAT", "1111111\r\n *USED*\r\n\r\n");
  // One whole redemption, one foreign line and one line cut off inside its date. The register has
  // no header, and that is no fault.
  Write("USED10.DAT",
        " <$> 1234567 - J\x94RG \"Q\" \\ \x01 on 12-24-26 at 10:00:00\r\n"
        "hand-written\r\n <$> 1234568 - PAT on 12-2");
  Ledger ledger = Read();
  std::string text = Text(ledger);
  EXPECT_NE(text.find("  skipped             1 line the door did not write; a torn last line"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  active list         ACTIVE10.DAT: 2 active, 1 used marker, 3 entries"),
            std::string::npos);
  EXPECT_NE(text.find("  used register       USED25.DAT is not there"), std::string::npos);
  EXPECT_NE(text.find("  active list         ACTIVE25.DAT is not there"), std::string::npos);

  std::map<std::string, std::string> values = ParsedJson(LedgerJson(ledger));
  // ParsedJson keeps the quotes of a string, so strings are expected with them and numbers
  // without. Byte 0x94 becomes the two UTF-8 bytes C3 B6, and the control byte an escape.
  EXPECT_EQ(values["kinds.10.top_callers.0.name"], "\"J\xC3\xB6RG \\\"Q\\\" \\\\ \\u0001\"");
  EXPECT_EQ(values["kinds.10.register.foreign_lines"], "1");
  EXPECT_EQ(values["kinds.10.register.torn_last_line"], "true");
  EXPECT_EQ(values["kinds.10.active_list.active"], "2");
  // 2 * 56 / 1 = 112 days after 12-25-26.
  EXPECT_EQ(values["kinds.10.projection.runs_out"], "\"2027-04-16\"");  // 2 left, 1 in 56 days
  // Missing files are reported, not treated as faults. A key absent from the JSON would read as an
  // empty string here and fail the check.
  EXPECT_EQ(values["kinds.25.active_list.present"], "false");
  EXPECT_EQ(values["kinds.25.register.present"], "false");
  EXPECT_EQ(values["kinds.25.redemptions.first"], "null");
  EXPECT_EQ(values["kinds.25.projection.runs_out"], "null");
  EXPECT_EQ(values["kinds.25.projection.per_week"], "0");
  EXPECT_EQ(values["kinds.25.weekly.0.from"], "\"2026-10-03\"");
}

TEST_F(LedgerTest, AFileThatCannotBeReadStopsTheLedger) {
  Write("ACTIVE10.DAT", "");
  // A directory under the register's name exists but cannot be read as a file, unlike a missing
  // register, which is accepted. The empty active list raises no fault, so the one expected names
  // the register.
  std::filesystem::create_directory(dir_.path() + "USED10.DAT");
  Ledger ledger;
  std::optional<LedgerFault> fault = ReadLedger(dir_.path(), kDates, ledger);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->text, "USED10.DAT is not a plain file");
  EXPECT_EQ(fault->status, ShellStatus::kNoInput);
}

}  // namespace

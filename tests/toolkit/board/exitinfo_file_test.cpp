/*
 * Checks the caller record as bytes and as a file. Fields set in a record must land at fixed
 * offsets, low byte first, and touch nothing else. ReadExitInfo fills Caller().exit_info from the
 * path in Call(), and WriteExitInfo puts it back over the start of the same file.
 */
#include <gtest/gtest.h>

#include "tests/fresh_run.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/start_up_values.h"
#include "toolkit/door_toolkit.h"

namespace {

std::string Bytes(const ExitInfoRecord& record) {
  return std::string(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
}

// Neighbouring bytes differ by 13 modulo 256, so a byte written or shifted by mistake stands out,
// which a zeroed record could hide.
ExitInfoRecord Patterned() {
  ExitInfoRecord record;
  for (std::size_t i = 0; i < record.bytes.size(); ++i)
    record.bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
  return record;
}

TEST(ExitInfoRecordTest, FieldsRoundTripAndLeaveTheirNeighbours) {
  ExitInfoRecord record = Patterned();
  const ExitInfoRecord before = record;
  record.Set(exitinfo::Credit, std::int32_t{-123456});
  record.Set(exitinfo::Security, std::uint16_t{65535});
  record.Set(exitinfo::Group, std::uint16_t{258});
  record.Set(exitinfo::Elapsed, std::int16_t{-7});
  record.Set(exitinfo::SubDate, "12-31-99");
  record.Set(exitinfo::Name, std::string(40, 'N'));  // cut to 35
  EXPECT_EQ(record.Get(exitinfo::Credit), -123456);
  EXPECT_EQ(record.Get(exitinfo::Security), 65535);
  EXPECT_EQ(record.Get(exitinfo::Group), 258);
  EXPECT_EQ(record.Get(exitinfo::Elapsed), -7);
  EXPECT_EQ(record.Get(exitinfo::SubDate), "12-31-99");
  EXPECT_EQ(record.Get(exitinfo::Name), std::string(35, 'N'));
  // Little-endian at the published offsets.
  EXPECT_EQ(record.bytes[691], 0xFF);
  // 258 is 0x0102, so 2 comes first and 1 after it.
  EXPECT_EQ(record.bytes[726], 2);
  EXPECT_EQ(record.bytes[727], 1);
  EXPECT_EQ(record.bytes[1146], 8);
  EXPECT_EQ(record.bytes[1147], '1');
  // Nothing outside the fields changed.
  for (std::size_t i = 0; i < record.bytes.size(); ++i) {
    // Each range is a field's full size. A text takes one length byte more than its characters:
    // 241 to 276 for a name of 35.
    bool in_field = (i >= 681 && i < 685) || (i >= 691 && i < 693) || (i >= 726 && i < 728) ||
                    (i >= 721 && i < 723) || (i >= 1146 && i < 1155) || (i >= 241 && i < 277);
    if (!in_field) {
      ASSERT_EQ(record.bytes[i], before.bytes[i]) << "byte " << i;
    }
  }
}

TEST(ExitInfoRecordTest, EmptyTextAndFlagBits) {
  ExitInfoRecord record = Patterned();
  // A length byte of 0 makes the text empty, whatever is left in the bytes behind it.
  record.bytes[1146] = 0;
  EXPECT_EQ(record.Get(exitinfo::SubDate), "");
  for (int flag = 1; flag <= 32; ++flag)
    record.SetFlag(flag, false);
  record.SetFlag(1, true);   // A1: bit 0 of byte 677
  record.SetFlag(32, true);  // D8: bit 7 of byte 680
  // Flag 12 is 11 counted from 0: byte 1 and bit 3, so 0x08 at 678.
  record.SetFlag(12, true);  // B4
  EXPECT_EQ(record.bytes[677], 0x01);
  EXPECT_EQ(record.bytes[678], 0x08);
  EXPECT_EQ(record.bytes[680], 0x80);
  EXPECT_EQ(record.FlagText(0), "X-------");
  EXPECT_EQ(record.FlagText(1), "---X----");
  EXPECT_EQ(record.FlagText(3), "-------X");
}

class ExitInfoFileTest : public FreshRunTest {
 protected:
  void SetUp() override {
    FreshRunTest::SetUp();
    Change(Call, [&](CallFacts& call) { call.exit_info_path = dir_.path() + "EXITINFO.BBS"; });
  }
  ScratchDir dir_;
};

TEST_F(ExitInfoFileTest, ALongerFileKeepsItsTail) {
  const std::string tail = "board's own bytes behind record 0";
  dir_.Write("EXITINFO.BBS", Bytes(Patterned()) + tail);
  ReadExitInfo();
  EXPECT_EQ(Bytes(Caller().exit_info), Bytes(Patterned()));
  Caller().exit_info.Set(exitinfo::Credit, std::int32_t{400});
  // Only the record is rewritten; cutting the file to the record's size would lose the tail.
  WriteExitInfo();
  ExitInfoRecord expected = Patterned();
  expected.Set(exitinfo::Credit, std::int32_t{400});
  EXPECT_EQ(dir_.Read("EXITINFO.BBS"), Bytes(expected) + tail);
}

}  // namespace

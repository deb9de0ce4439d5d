/*
 * Checks the translation between the caller records of several boards and the one ExitInfoRecord
 * the toolkit works on. The first tests need no files: bytes are decoded, perhaps changed, and
 * encoded over the original bytes, and whatever was not changed must come back as it was. The file
 * tests work in the current directory, where DetectBoardLayout finds EXITINFO.BBS and leaves its
 * layout in Call().board; it runs before ReadBoardRecord and BoardRecordBytes.
 */
#include "toolkit/board/exitinfo_convert.h"
#include "tests/fresh_run.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/start_up_values.h"
#include "tests/toolkit/board/board_bytes.h"
#include "toolkit/run/run_environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <string>

namespace {

namespace x = exitinfo;

// A fixed seed gives the same bytes in each run, so a failure that names its seed can be repeated.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes)
    byte = static_cast<char>(random() & 0xff);
  return bytes;
}

// Low byte first. The casts to unsigned char keep bytes from 0x80 up from being widened as
// negative numbers: E8 FD reads as 65000.
unsigned WordAt(const std::string& bytes, std::size_t offset) {
  return static_cast<unsigned char>(bytes[offset]) |
         static_cast<unsigned>(static_cast<unsigned char>(bytes[offset + 1])) << 8;
}

// A layout other than the record's own. Where has_group_and_subdate is false the board has no
// place for those two fields, and a change to them is dropped on the way back.
struct Foreign {
  BoardType board;
  std::size_t size;
  bool has_group_and_subdate;
};

const Foreign kForeign[] = {
    {BoardType::kRemoteAccess110, 1493, true}, {BoardType::kQuickBbs275, 644, false},
    {BoardType::kSuperBbs117, 644, false},     {BoardType::kQuickBbs276, 702, false},
    {BoardType::kQuickBbs280, 903, false},
};

TEST(ExitInfoConvertTest, BoardBySize) {
  struct Case {
    std::uint64_t size;
    bool quick, sbbs;
    BoardType board;
  };
  // Size alone decides except at 644, which two layouts share. There the quick flag wins over
  // sbbs, and with neither set the board stays unknown.
  const Case cases[] = {
      {2363, false, false, BoardType::kRemoteAccess2},
      {1493, false, false, BoardType::kRemoteAccess110},
      {702, true, true, BoardType::kQuickBbs276},
      {903, false, false, BoardType::kQuickBbs280},
      {644, true, false, BoardType::kQuickBbs275},
      {644, true, true, BoardType::kQuickBbs275},
      {644, false, true, BoardType::kSuperBbs117},
      {644, false, false, BoardType::kUnknown},
      {3000, false, false, BoardType::kUnknown},
      {453, false, false, BoardType::kUnknown},
      {0, false, false, BoardType::kUnknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BoardBySize(c.size, c.quick, c.sbbs), c.board) << c.size;
}

TEST(ExitInfoConvertTest, FieldsMappedIn) {
  // The filler is not zero, so a byte taken from a place that is not mapped would show in the
  // result.
  std::string ra110(1493, '\x55');
  PutText(ra110, 241, "JOHN DOE");
  PutText(ra110, 277, "Boise, ID");
  ra110.replace(361, 4, "\x01\x02\x04\x80");
  PutWord(ra110, 365, 65000);
  PutWord(ra110, 373, 55);
  PutWord(ra110, 387, 0xfffd);
  PutWord(ra110, 389, 25);
  ra110[393] = '\x09';
  PutText(ra110, 929, "Johnny");
  PutText(ra110, 1046, "01-02-93");
  PutText(ra110, 1080, "07-04-70");
  PutText(ra110, 1089, "12-31-99");
  ra110[1102] = '\x04';

  ExitInfoRecord record = DecodeBoardRecord(BoardType::kRemoteAccess110, ra110);
  EXPECT_EQ(record.Get(x::Name), "JOHN DOE");
  EXPECT_EQ(record.Get(x::Location), "Boise, ID");
  EXPECT_EQ(record.FlagText(0), "X-------");
  EXPECT_EQ(record.FlagText(3), "-------X");
  EXPECT_EQ(record.Get(x::Credit), 65000);
  EXPECT_EQ(record.Get(x::Security), 55);
  EXPECT_EQ(record.Get(x::Elapsed), -3);
  EXPECT_EQ(record.Get(x::ScreenLength), 25);
  EXPECT_EQ(record.Get(x::Group), 9);
  EXPECT_EQ(record.Get(x::Handle), "Johnny");
  EXPECT_EQ(record.Get(x::FirstDate), "01-02-93");
  EXPECT_EQ(record.Get(x::BirthDate), "07-04-70");
  EXPECT_EQ(record.Get(x::SubDate), "12-31-99");
  EXPECT_EQ(record.Get(x::DateFormat), 4);
  EXPECT_EQ(record.Get(x::Pending), 0);  // not mapped: zero, not the board's bytes

  // QuickBBS holds no group, handle or dates where RemoteAccess 1.1x has them.
  std::string qbbs = ra110.substr(0, 903);
  // The group byte at 393 is still inside the 903 bytes and holds 9, so the zero below shows that
  // the layout, not the length, decides.
  record = DecodeBoardRecord(BoardType::kQuickBbs280, qbbs);
  EXPECT_EQ(record.Get(x::Name), "JOHN DOE");
  EXPECT_EQ(record.Get(x::Security), 55);
  EXPECT_EQ(record.Get(x::Group), 0);
  EXPECT_EQ(record.Get(x::SubDate), "");
  EXPECT_EQ(record.Get(x::Handle), "");
}

TEST(ExitInfoConvertTest, UnchangedRecordLeavesEveryByte) {
  for (const Foreign& foreign : kForeign) {
    for (unsigned seed = 1; seed <= 50; ++seed) {
      std::string board = RandomBytes(foreign.size, seed);
      ExitInfoRecord record = DecodeBoardRecord(foreign.board, board);
      // The original bytes are passed in again because the record does not carry what is not
      // mapped. Random length bytes also give texts longer than their field, which must survive
      // untouched.
      EXPECT_EQ(EncodeBoardRecord(foreign.board, record, board), board)
          << foreign.size << " seed " << seed;
    }
  }
}

// A redemption as the door makes it: credit added, security set, group set, the
// subscription date and a flag changed. Exactly those bytes change in the board's file.
TEST(ExitInfoConvertTest, RedemptionChangesOnlyItsFields) {
  for (const Foreign& foreign : kForeign) {
    for (unsigned seed = 1; seed <= 50; ++seed) {
      std::string board = RandomBytes(foreign.size, seed);
      ExitInfoRecord record = DecodeBoardRecord(foreign.board, board);
      // Credit may reach 66035 here, more than the 16-bit word on disk holds, which is why the
      // expected value is capped below.
      std::int32_t credit = record.Get(x::Credit) + 500;
      record.Set(x::Credit, credit);
      // The exclusive or changes both bytes whatever they held, so a write of only one of them
      // would be noticed.
      record.Set(x::Security, static_cast<std::uint16_t>(record.Get(x::Security) ^ 0x0101));
      record.Set(x::Group, static_cast<std::uint16_t>((record.Get(x::Group) + 1) % 256));
      record.Set(x::SubDate, "01-14-00");
      record.SetFlag(13, !record.Flag(13));  // B5
      std::string after = EncodeBoardRecord(foreign.board, record, board);
      ASSERT_EQ(after.size(), foreign.size);

      std::string expected = board;
      PutWord(expected, 365, static_cast<unsigned>(std::min(credit, 65535)));
      PutWord(expected, 373, WordAt(board, 373) ^ 0x0101);
      // Flag 13 is bit 4 of the second flag byte: 12 / 8 is 1 and 12 % 8 is 4, hence 0x10 at 362.
      expected[362] = static_cast<char>(board[362] ^ 0x10);
      if (foreign.has_group_and_subdate) {
        expected[393] = static_cast<char>(static_cast<unsigned char>(board[393]) + 1);
        PutText(expected, 1089, "01-14-00");
      }
      EXPECT_EQ(Changes(board, after), Changes(board, expected))
          << foreign.size << " seed " << seed;
    }
  }
}

TEST(ExitInfoConvertTest, CreditAndGroupAreCappedNotWrapped) {
  struct Case {
    std::int32_t credit;
    unsigned word;
  };
  const Case credits[] = {{600, 600},     {65535, 65535}, {65536, 65535},
                          {70000, 65535}, {-1, 0},        {0, 0}};
  std::string board(1493, '\0');
  // Starts at 100, a value no case sets, so each case is a real change to the field.
  PutWord(board, 365, 100);
  for (const Case& c : credits) {
    ExitInfoRecord record = DecodeBoardRecord(BoardType::kRemoteAccess110, board);
    record.Set(x::Credit, c.credit);
    EXPECT_EQ(WordAt(EncodeBoardRecord(BoardType::kRemoteAccess110, record, board), 365), c.word)
        << c.credit;
  }
  ExitInfoRecord record = DecodeBoardRecord(BoardType::kRemoteAccess110, board);
  // Keeping only the low byte of 300 would give 44; the cap gives 255.
  record.Set(x::Group, std::uint16_t{300});
  EXPECT_EQ(EncodeBoardRecord(BoardType::kRemoteAccess110, record, board)[393], '\xff');
}

TEST(ExitInfoConvertTest, RemoteAccess2IsTheRecordItself) {
  std::string board = RandomBytes(2363, 7);
  for (BoardType type : {BoardType::kRemoteAccess2, BoardType::kUnknown}) {
    // The bytes behind the record are left out of it, and the encoder gets an empty original: with
    // the same layout on both sides the record alone gives all 2363 bytes.
    ExitInfoRecord record = DecodeBoardRecord(type, board + "behind");
    EXPECT_EQ(EncodeBoardRecord(type, record, ""), board);
  }
}

class ExitInfoBoardFileTest : public FreshRunTest, protected ScratchDir {
 protected:
  void SetUp() override {
    FreshRunTest::SetUp();
    saved_dir_ = CurrentDirectory();
    // The board's file is looked for in the current directory, so the test has to stand in the
    // scratch directory.
    ASSERT_EQ(::chdir(path().c_str()), 0);
  }
  void TearDown() override {
    // Goes back before the scratch directory is destroyed with the fixture, so that later tests do
    // not run in a directory that is gone.
    EXPECT_EQ(::chdir(saved_dir_.c_str()), 0);
    FreshRunTest::TearDown();
  }
  std::string saved_dir_;
};

TEST_F(ExitInfoBoardFileTest, DetectBoardLayoutTellsTheBoard) {
  struct Case {
    std::string name;
    std::size_t size;
    const char* environment;
    BoardType board;
  };
  const Case cases[] = {
      {"EXITINFO.BBS", 2363, nullptr, BoardType::kRemoteAccess2},
      {"exitinfo.bbs", 903, nullptr, BoardType::kQuickBbs280},
      {"ExitInfo.Bbs", 644, "QUICK", BoardType::kQuickBbs275},
      {"EXITINFO.BBS", 644, "SBBS", BoardType::kSuperBbs117},
      {"EXITINFO.BBS", 644, nullptr, BoardType::kUnknown},
      {"EXITINFO.BBS", 2500, nullptr, BoardType::kUnknown},
  };
  // Each round deletes its file at the end, since the next may use another spelling and two
  // matches would then lie side by side.
  for (const Case& c : cases) {
    Write(c.name, RandomBytes(c.size, 3));
    Environment.Set(RunEnvironment());
    if (c.environment)
      Change(Environment, [&](RunEnvironment& e) { e.board_variables[c.environment] = "/bbs"; });
    std::string before = Read(c.name);
    DetectBoardLayout();
    EXPECT_EQ(Call().board, c.board) << c.name << " " << c.size;
    // The board's file is never rewritten in another layout.
    EXPECT_EQ(Read(c.name), before);
    ::unlink(c.name.c_str());
  }
}

TEST_F(ExitInfoBoardFileTest, MissingAtStartEndsTheRunWithFive) {
  EXPECT_EQ(RunToEnd([&] { DetectBoardLayout(); }), 5);
  // Unless the drop file is DOOR.SYS, which needs no caller record.
  Change(Switches, [&](ToolkitSwitches& value) { value.door_sys_switch = true; });
  DetectBoardLayout();
  EXPECT_EQ(Call().board, BoardType::kUnknown);
}

// A current Linux board writes a 903-byte file and takes back the flags at 361 and the
// security level at 373: there, and only there, the door's upgrade must land.
TEST_F(ExitInfoBoardFileTest, QuickBbsFileTakesFlagsAndSecurityBack) {
  std::string board = RandomBytes(903, 11);
  // Cleared so that flags 1 and 3, bits 0 and 2, give exactly 0x05 at the end.
  board[361] = '\0';
  PutWord(board, 373, 10);
  Write("EXITINFO.BBS", board);
  DetectBoardLayout();

  DoorFile file = DoorFile::Open("EXITINFO.BBS", OpenMode::kReadWrite);
  ExitInfoRecord record = ReadBoardRecord(file);
  EXPECT_EQ(record.Get(x::Security), 10);
  record.Set(x::Security, std::uint16_t{100});
  file.WriteAt(BoardRecordBytes(file, record), 0);
  // Read afresh, so the second write starts from the new security level and does not put the old
  // one back.
  ExitInfoRecord scratch = ReadBoardRecord(file);
  scratch.SetFlag(1, true);
  scratch.SetFlag(3, true);
  file.WriteAt(BoardRecordBytes(file, scratch), 0);
  file.Close();

  std::string expected = board;
  PutWord(expected, 373, 100);
  expected[361] = '\x05';
  EXPECT_EQ(Read("EXITINFO.BBS"), expected);
}

}  // namespace

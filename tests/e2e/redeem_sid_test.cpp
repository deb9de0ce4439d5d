// Redeeming a SID through the whole program: the list, the register, the activity log and
// the caller record it leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "tests/e2e/redeem_checks.h"

namespace {

using frame::Matches;
using redeem::LogAfterMenu;
using redeem::Redeem;

// Five lines of differing form: a seven-digit SID, a longer number, a blank line, a line already
// marked, and a SID ended by a bare LF. " *USED*" is seven characters, as long as such a SID, so
// marking one shifts no other byte. The counts expected in the log equal the lines without the
// mark, the blank one included: 5 - 1 = 4 before a redemption, 3 after it.
const std::string kList = "1111111\r\n1234567890\r\n\r\n *USED*\r\n7654321\n";

struct RedemptionCase {
  std::string name;
  std::string key;  // at the two-kind menu
  std::string sid;
  std::string active;
  std::string used;
  std::string rewritten;  // the active list afterwards
  // Null stands for a refused SID: the test derives validity from it, then expects no register
  // entry and an unchanged record. A case whose SID is accepted must set it.
  std::function<void(ExitInfoRecord&)> upgrade;
  std::vector<std::string> log;  // patterns of the lines after " viewing Main Menu."
};

class RedemptionTest : public ::testing::TestWithParam<RedemptionCase> {};

TEST_P(RedemptionTest, LeavesListRegisterLogAndRecord) {
  const RedemptionCase& c = GetParam();
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  door.WriteDoorFile(c.active, kList);
  RunResult result = door.Run({"1"}, Redeem(c.key, {c.sid}));
  EXPECT_EQ(result.exit_code, 0);

  EXPECT_EQ(door.ReadDoorFile(c.active), c.rewritten);
  // Fails if either temporary list is left behind, whichever kind was chosen.
  EXPECT_FALSE(door.DoorFileExists("TEMP.10") || door.DoorFileExists("TEMP.25"));
  std::vector<std::string> used = SplitLines(door.ReadDoorFile(c.used));
  bool valid = c.upgrade != nullptr;
  // A refused SID still leaves the register with four lines; an accepted one adds its own as the
  // fifth, used[4]. This has to be an ASSERT because the lines below index into the vector.
  ASSERT_EQ(used.size(), valid ? 5u : 4u);
  EXPECT_EQ(used[0], c.used == "USED10.DAT"
                         ? " <!> VaroRA <> List of Used $10.00 SID Numbers <> VaroRA <!>"
                         : " <!> VaroRA <> List of Used $25.00 SID Numbers <> VaroRA <!>");
  if (valid) {
    EXPECT_TRUE(Matches(used[4], redeem::RegisterLine(c.sid))) << used[4];
  }

  std::vector<std::string> log = LogAfterMenu(door, "VARO_01.LOG");
  // The sizes are compared first because the loop uses one index for both vectors, and because an
  // extra or missing log line must fail as well.
  ASSERT_EQ(log.size(), c.log.size());
  for (std::size_t i = 0; i < log.size(); ++i)
    EXPECT_TRUE(Matches(log[i], c.log[i])) << "line " << i << ": " << log[i];

  // The upgrade is applied to a fresh sample and the whole file compared byte for byte, so a
  // change to a field that the case does not name fails too. For a refused SID the record must
  // equal the sample.
  ExitInfoRecord expected = SampleRecord();
  if (valid) c.upgrade(expected);
  EXPECT_TRUE(door.ReadNodeFile("EXITINFO.BBS") == RecordBytes(expected));
}

// Each kind is tried with a listed and an unlisted SID. The key, both file names and the dollar
// amounts in the patterns must all belong to the same kind. The valid cases mark the last line
// (bare LF kept) and the first one (offset 0). The name becomes the test's suffix, so it must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    ExampleConfiguration, RedemptionTest,
    ::testing::Values(RedemptionCase{"Valid10",
                                     "1",
                                     "7654321",
                                     "ACTIVE10.DAT",
                                     "USED10.DAT",
                                     "1111111\r\n1234567890\r\n\r\n *USED*\r\n *USED*\n",
                                     [](ExitInfoRecord& r) {
                                       // These are the final contents of the fields, not amounts
                                       // to add, so they depend on what SampleRecord holds. The
                                       // group is not set here: a $10 SID has to leave it as it
                                       // was.
                                       r.Set(exitinfo::Credit, std::int32_t{200});
                                       r.Set(exitinfo::Security, std::uint16_t{50});
                                       r.Set(exitinfo::SubDate, "07-01-30");
                                       r.SetFlag(1, true);
                                       r.SetFlag(2, true);
                                     },
                                     {" <\\*> PAT CALLER elected to enter \\$10\\.00 SID",
                                      " <\\$> PAT CALLER used SID #7654321",
                                      " <\\*> Setting selected Flags to \"On\" for \\$10 SID",
                                      " <\\*> The \\$10 SID list contains 3 numbers!",
                                      " <\\*> PAT CALLER exited VaroRA Door at TIME",
                                      " <\\*> ReWriting EXITINFO\\.BBS",
                                      " <\\*> The record of PAT CALLER has been UpDated\\."}},
                      RedemptionCase{"Invalid10",
                                     "1",
                                     "1234568",
                                     "ACTIVE10.DAT",
                                     "USED10.DAT",
                                     kList,
                                     nullptr,
                                     {" <\\*> PAT CALLER elected to enter \\$10\\.00 SID",
                                      " <X> PAT CALLER entered INVALID \\(1234568\\) SID",
                                      " <\\*> The \\$10 SID list contains 4 numbers!",
                                      " <\\*> PAT CALLER exited VaroRA Door at TIME"}},
                      RedemptionCase{"Valid25",
                                     "2",
                                     "1111111",
                                     "ACTIVE25.DAT",
                                     "USED25.DAT",
                                     " *USED*\r\n1234567890\r\n\r\n *USED*\r\n7654321\n",
                                     [](ExitInfoRecord& r) {
                                       // Unlike the $10 case, this one also changes the group, and
                                       // its flags reach up to 16.
                                       r.Set(exitinfo::Credit, std::int32_t{400});
                                       r.Set(exitinfo::Security, std::uint16_t{100});
                                       r.Set(exitinfo::Group, std::uint16_t{2});
                                       r.Set(exitinfo::SubDate, "08-30-30");
                                       for (int flag : {1, 2, 3, 15, 16})
                                         r.SetFlag(flag, true);
                                     },
                                     {" <\\*> PAT CALLER elected to enter \\$25\\.00 SID",
                                      " <\\$> PAT CALLER used SID #1111111",
                                      " <\\*> Setting selected Flags to \"On\" for \\$25 SID",
                                      " <\\*> The \\$25 SID list contains 3 numbers!",
                                      " <\\*> PAT CALLER exited VaroRA Door at TIME",
                                      " <\\*> ReWriting EXITINFO\\.BBS",
                                      " <\\*> The record of PAT CALLER has been UpDated\\."}},
                      RedemptionCase{"Invalid25",
                                     "2",
                                     "9999999",
                                     "ACTIVE25.DAT",
                                     "USED25.DAT",
                                     kList,
                                     nullptr,
                                     {" <\\*> PAT CALLER elected to enter \\$25\\.00 SID",
                                      " <X> PAT CALLER entered INVALID \\(9999999\\) SID\\.",
                                      " <\\*> The \\$25 SID list contains 4 numbers!",
                                      " <\\*> PAT CALLER exited VaroRA Door at TIME"}}),
    [](const auto& info) { return info.param.name; });

// The file-system calls of a redemption from a list in the door's form: the SID's seven
// bytes written in place and flushed, no copy of the list, and the whole upgrade (credits,
// security, subscription date, two flags) in one write of the record into a copy of
// EXITINFO.BBS, one flush, and one rename of the copy over the board's file.
TEST(RedemptionCallsTest, SevenBytesInPlaceAndOneWriteOfTheRecord) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  // Every line ends in CRLF here, unlike kList. The SID to redeem starts at byte 9 (seven digits,
  // CR, LF), so the write must land inside the file and leave its 18 bytes at the same length.
  door.WriteDoorFile("ACTIVE10.DAT", "1111111\r\n7654321\r\n");
  RunOptions traced;
  traced.env["VARORA_FAULT_TRACE"] = door.door_dir() + "trace.txt";
  ASSERT_EQ(door.Run({"1"}, Redeem("1", {"7654321"}), traced).exit_code, 0);
  EXPECT_EQ(door.ReadDoorFile("ACTIVE10.DAT"), "1111111\r\n *USED*\r\n");
  std::map<std::string, int> calls;
  std::istringstream trace(door.ReadDoorFile("trace.txt"));
  std::string number, name, path;
  std::vector<std::string> order;
  // Each trace entry is read as three fields split at white space. The path is cut down to its
  // file name; without a slash, npos + 1 wraps to 0 and the whole path is kept.
  while (trace >> number >> name >> path) {
    std::string file = path.substr(path.rfind('/') + 1);
    // The copy's name has a further suffix, which is folded into one fixed key so that its calls
    // can be counted and looked up.
    if (file.starts_with("EXITINFO.BBS.")) file = "EXITINFO.BBS copy";
    calls[name + " " + file]++;
    order.push_back(name + " " + file);
  }
  // The list is closed before the lock is given up: a network file system shows a write
  // to another machine only after the close.
  auto at = [&](const std::string& call) {
    // Gives the position of the first such call, or order.size() if there was none. A missing call
    // thus compares as later than any real one, and a search started from it begins at the end and
    // finds nothing.
    return std::find(order.begin(), order.end(), call) - order.begin();
  };
  // The search starts at the write to the list, since only a lock file closed after that write can
  // show when the lock was given up.
  auto lock_closed = std::find_if(
      order.begin() + at("pwrite ACTIVE10.DAT"), order.end(),
      [](const std::string& call) { return call.starts_with("close ") && call.ends_with(".LCK"); });
  ASSERT_NE(lock_closed, order.end());
  EXPECT_LT(at("fdatasync ACTIVE10.DAT"), lock_closed - order.begin());
  // Looks for a close after the flush, because an earlier close of the list would say nothing
  // about the written bytes. If there is none, find returns end(), which is not before
  // lock_closed, and the check fails.
  EXPECT_LT(
      std::find(order.begin() + at("fdatasync ACTIVE10.DAT"), order.end(), "close ACTIVE10.DAT"),
      lock_closed);
  EXPECT_EQ(calls["pwrite ACTIVE10.DAT"], 1);
  EXPECT_EQ(calls["fdatasync ACTIVE10.DAT"], 1);
  // Looking up a call that was not traced creates it with the value 0, so a sum of 0 means that
  // neither call happened.
  EXPECT_EQ(calls["write ACTIVE10.DAT"] + calls["open TEMP.10"], 0);
  EXPECT_EQ(calls["pwrite EXITINFO.BBS"] + calls["write EXITINFO.BBS"], 0);
  // These three counts do not check the order of write, flush and rename among themselves.
  EXPECT_EQ(calls["write EXITINFO.BBS copy"], 1);
  EXPECT_EQ(calls["fsync EXITINFO.BBS copy"], 1);
  EXPECT_EQ(calls["rename EXITINFO.BBS copy"], 1);
}

// The copy that replaces EXITINFO.BBS keeps what the board keeps behind the first record
// and the file's mode; where the node directory refuses the copy, the record is written
// in place and the log says so.
TEST(RedemptionCallsTest, RecordReplacedWholeOrWrittenInPlace) {
  const std::string tail = "behind the record\r\n";
  // One body serves both outcomes: the record, the bytes behind it, the mode and the absence of
  // leftovers are expected to be the same, and only the log line tells the two ways apart.
  auto run = [&](bool refuse_copy) {
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    door.WriteNodeFile("EXITINFO.BBS", RecordBytes(SampleRecord()) + tail);
    ::chmod((door.node_dir() + "EXITINFO.BBS").c_str(), 0640);
    door.WriteDoorFile("ACTIVE10.DAT", "1111111\r\n7654321\r\n");
    RunOptions options;
    if (refuse_copy) {
      // The call that creates the copy, found in a traced run of the same call.
      ScratchDoor traced_door;
      // The files and the script repeat those of the outer door, since the number found here is
      // used to pick a call in the other run. A change to one setup has to be made in both.
      traced_door.SetUpCall(SampleRecord());
      traced_door.WriteNodeFile("EXITINFO.BBS", RecordBytes(SampleRecord()) + tail);
      traced_door.WriteDoorFile("ACTIVE10.DAT", "1111111\r\n7654321\r\n");
      RunOptions traced = options;
      traced.env["VARORA_FAULT_TRACE"] = traced_door.door_dir() + "trace.txt";
      EXPECT_EQ(traced_door.Run({"1"}, Redeem("1", {"7654321"}), traced).exit_code, 0);
      std::istringstream trace(traced_door.ReadDoorFile("trace.txt"));
      std::string number, name, path;
      // Stops at the first open of a name that goes on after "EXITINFO.BBS.", which leaves out the
      // board's own file. The number variable then still holds that call's number: 42, for
      // example, would give the setting "42:EACCES".
      while (trace >> number >> name >> path)
        if (name == "open" && path.find("/EXITINFO.BBS.") != std::string::npos) break;
      options.env["VARORA_FAULT"] = number + ":EACCES";
    }
    EXPECT_EQ(door.Run({"1"}, Redeem("1", {"7654321"}), options).exit_code, 0);
    ExitInfoRecord expected = SampleRecord();
    expected.Set(exitinfo::Credit, std::int32_t{200});
    expected.Set(exitinfo::Security, std::uint16_t{50});
    expected.Set(exitinfo::SubDate, "07-01-30");
    expected.SetFlag(1, true);
    expected.SetFlag(2, true);
    // The tail is expected right behind the record, so neither a shortened file nor a shifted
    // record passes.
    EXPECT_TRUE(door.ReadNodeFile("EXITINFO.BBS") == RecordBytes(expected) + tail);
    struct stat info {};
    ::stat((door.node_dir() + "EXITINFO.BBS").c_str(), &info);
    // The mask drops the file-type bits of st_mode and keeps the permission bits. A new file would
    // not have 0640 by itself, so the replaced file shows that the mode was carried over.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    std::string log = door.ReadDoorFile("VARO_01.LOG");
    // Compares two truth values: the message must be there when the copy was refused and must be
    // absent when it was not.
    EXPECT_EQ(log.find(" <E> EXITINFO.BBS written in place: no copy of it can be made in ") !=
                  std::string::npos,
              refuse_copy)
        << log;
    // No copy may remain in the node directory, whether it was renamed or could not be created.
    for (const auto& entry : std::filesystem::directory_iterator(door.node_dir()))
      EXPECT_FALSE(entry.path().filename().string().starts_with("EXITINFO.BBS.")) << entry.path();
  };
  run(false);
  run(true);
}

}  // namespace

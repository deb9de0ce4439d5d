// Redemptions that post to the board's Hudson message base, checked with the tests' own
// reader of the base.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"
#include "tests/support/occurrences.h"
#include "tests/toolkit/board/hudson_reader.h"
#include "toolkit/run/version.h"

namespace {

// Runs the door as a scripted caller redeeming $10 SIDs and then reads the message base and the
// node's log back from disk. SetUp leaves an empty base below the door directory but no list and
// no configuration, so a test calls Configure and writes ACTIVE10.DAT before it runs the door.
// Configure's path and board decide where messages go, while base_ is where the tests look for
// them. The later tests break the base, fail single file calls or hold a lock on it, and check
// what the base and the log then say.
class MessagePostingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    door_.SetUpCall(SampleRecord());
    base_ = door_.door_dir() + "msgbase/";
    std::filesystem::create_directory(base_);
    CreateEmptyHudsonBase(base_);
  }

  void Configure(const std::string& path, const std::string& board) const {
    door_.WriteDoorFile("VARORA.CFG", ExampleConfig(path, board));
  }

  // Enter at the opening screen, each SID at the $10 prompt (its notice's key after it),
  // then Q at the menu.
  RunResult Redeem(const std::vector<std::string>& sids) const {
    std::vector<ScriptStep> script = {{"Hit <Enter> Key", "\r"}};
    for (const std::string& sid : sids) {
      script.push_back({"Select [", "1"});
      script.push_back({"Enter your $10 SID number or [Q]uit: ", sid + "\r"});
      script.push_back({"Hit any Key", " "});
    }
    script.push_back({"Select [", "q"});
    return door_.Run({"7"}, script);
  }

  std::vector<std::string> Log() const { return frame::DoorLines(door_, "VARO_07.LOG"); }

  // Splits the text at its carriage returns, dropping the first line, which
  // RedemptionPostsThanksAndReport checks through kPidLine, and anything after the last return:
  // "a\rb\rc" gives only "b". A text with no return gives no lines, since npos + 1 wraps to 0 and
  // the search from there fails again.
  static std::vector<std::string> Lines(const HudsonMessageRecord& message) {
    std::vector<std::string> lines;
    std::size_t start = message.text.find('\r') + 1;
    for (std::size_t end; (end = message.text.find('\r', start)) != std::string::npos;
         start = end + 1)
      lines.push_back(message.text.substr(start, end - start));
    return lines;
  }

  // Consecutive SIDs from 1000001, so Sids(3) ends at 1000003 and 9999999 is in none of the lists
  // made here.
  static std::string Sids(int count) {
    std::string list;
    for (int i = 0; i < count; ++i)
      list += std::to_string(1000001 + i) + "\r\n";
    return list;
  }

  ScratchDoor door_;
  std::string base_;
};

TEST_F(MessagePostingTest, RedemptionPostsThanksAndReport) {
  Configure(base_, "300");
  // One redemption leaves 39 of the 40, well above the fifteen at which the low-list warning is
  // posted, so the thanks and the report are the only messages.
  door_.WriteDoorFile("ACTIVE10.DAT", Sids(40));
  RunResult result = Redeem({"1000003"});
  ASSERT_EQ(result.exit_code, 0) << StripAnsi(result.screen);

  HudsonBaseContents base = ReadHudsonBase(base_);
  ASSERT_EQ(base.problem, "");
  EXPECT_EQ(base.info.low, 1);
  EXPECT_EQ(base.info.high, 2);
  EXPECT_EQ(base.info.total, 2);
  // The counts are indexed from zero, so the stored board 44 is found at 43.
  EXPECT_EQ(base.info.on_board[43], 2);  // board 300 is stored as 44
  ASSERT_EQ(base.messages.size(), 2u);

  const HudsonMessageRecord& thanks = base.messages[0];
  EXPECT_EQ(thanks.header.number, 1);
  EXPECT_EQ(thanks.index_number, 1);
  EXPECT_EQ(thanks.header.board, 44);
  EXPECT_EQ(thanks.index_board, 44);
  EXPECT_EQ(thanks.header.msg_attr, 64);
  EXPECT_EQ(thanks.header.who_to, "PAT CALLER");
  EXPECT_EQ(thanks.to_index, "PAT CALLER");
  EXPECT_EQ(thanks.header.who_from, "Sam Sysop");
  EXPECT_EQ(thanks.header.subject, "VARO");
  EXPECT_TRUE(frame::Matches(thanks.header.post_date, "DATE"));
  EXPECT_TRUE(frame::Matches(thanks.header.post_time, R"(\d\d:\d\d)"));
  EXPECT_EQ(thanks.header.times_read, 0);
  EXPECT_TRUE(thanks.text.starts_with(kPidLine));
  std::vector<std::string> thanks_lines = Lines(thanks);
  ASSERT_EQ(thanks_lines.size(), 12u);
  EXPECT_EQ(thanks_lines[1], "Thanks Pat, for your VARO contribution.");
  EXPECT_EQ(thanks_lines[8], "             Sam Sysop");
  EXPECT_EQ(thanks_lines[10], "--- " + kDoorTitle);

  const HudsonMessageRecord& report = base.messages[1];
  EXPECT_EQ(report.header.number, 2);
  // The second message's text has to begin at the block right after the first one's, with neither
  // a gap nor an overlap.
  EXPECT_EQ(report.header.start_block, thanks.header.start_block + thanks.header.num_blocks);
  EXPECT_EQ(report.header.msg_attr, 8);
  EXPECT_EQ(report.header.who_to, "Sam Sysop");
  EXPECT_EQ(report.to_index, "Sam Sysop");
  EXPECT_EQ(report.header.who_from, "VaroRA");
  EXPECT_EQ(report.header.subject, "VARO Activity");
  std::vector<std::string> report_lines = Lines(report);
  ASSERT_EQ(report_lines.size(), 8u);
  EXPECT_TRUE(frame::Matches(report_lines[3], "Pat Caller was validated on DATE"));
  EXPECT_EQ(report_lines[4], "by VaroRA using SID #1000003");

  EXPECT_EQ(Occurrences(door_.ReadDoorFile("VARO_07.LOG"),
                        " <*> Posted message in Message Board #300\r\n"),
            1u);
}

// A redeemed SID no longer counts: 16 entries become 15 and warn, 17 become 16 and do not. An
// invalid SID takes nothing off, so 15 entries warn as they stand and 16 do not.
TEST_F(MessagePostingTest, LowListWarningAtFifteenNotSixteen) {
  struct Case {
    int entries;
    std::string sid;
    std::vector<std::string> subjects;
  };
  const Case cases[] = {
      // The count is what the list holds after the redemption.
      {16, "1000001", {"VARO", "VARO Activity", "$10.00 SID List"}},
      {17, "1000001", {"VARO", "VARO Activity"}},
      {15, "9999999", {"$10.00 SID List"}},  // an invalid SID warns too
      {16, "9999999", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries, SID " + c.sid);
    // SetUp runs once for the test, not for each case, so the base is emptied here; otherwise the
    // subjects of earlier cases would be compared too.
    CreateEmptyHudsonBase(base_);
    Configure(base_, "5");
    door_.WriteDoorFile("ACTIVE10.DAT", Sids(c.entries));
    if (c.sid == "9999999") {
      door_.Run({"7"}, {{"Hit <Enter> Key", "\r"},
                        {"Select [", "1"},
                        {"Enter your $10 SID number or [Q]uit: ", c.sid + "\r"},
                        {"Hit any Key", " "},
                        {"Select [", "q"}});
    } else {
      Redeem({c.sid});
    }
    HudsonBaseContents base = ReadHudsonBase(base_);
    std::vector<std::string> subjects;
    for (const HudsonMessageRecord& m : base.messages)
      subjects.push_back(m.header.subject);
    EXPECT_EQ(subjects, c.subjects);
    // Only the cases that expect a warning go on to its text. The test for empty comes first
    // because back() on an empty vector is undefined.
    if (c.subjects.empty() || c.subjects.back() != "$10.00 SID List") continue;
    // The warning is posted after the thanks and the report, so it is the last message whether or
    // not the SID was valid.
    const HudsonMessageRecord& warning = base.messages.back();
    EXPECT_EQ(warning.header.msg_attr, 8);
    EXPECT_EQ(warning.header.who_to, "Sam Sysop");
    EXPECT_EQ(warning.header.who_from, "VaroRA");
    std::vector<std::string> lines = Lines(warning);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[1], "Your active $10.00 SID list contains 15");
    EXPECT_EQ(lines[4], "It's time to call Brightline and get a new $10.00 list.");
  }
}

TEST_F(MessagePostingTest, NothingPostedWithoutABaseOrBoard) {
  struct Case {
    std::string path;
    std::string board;
  };
  // The first case names a path other than the base's with a usable board, the second the real
  // base with board 0; either one alone has to stop the posting.
  const Case cases[] = {{"/tm/", "5"}, {base_, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " board " + c.board);
    Configure(c.path, c.board);
    door_.WriteDoorFile("ACTIVE10.DAT", Sids(3));  // low: would warn
    RunResult result = Redeem({"1000001"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(ReadHudsonBase(base_).messages.size(), 0u);
    // The lines for a posted message and for a failed one both contain these words, so zero means
    // that the door did not even try.
    EXPECT_EQ(Occurrences(door_.ReadDoorFile("VARO_07.LOG"), "Message Board"), 0u);
  }
}

// Both redemptions happen in one call, and the numbering runs on through it: messages 1 and 2
// belong to the first SID, 3 and 4 to the second. That is why the last record has to name 1000002.
TEST_F(MessagePostingTest, TwoRedemptionsPostTwoPairs) {
  Configure(base_, "12");
  door_.WriteDoorFile("ACTIVE10.DAT", Sids(40));
  Redeem({"1000001", "1000002"});
  HudsonBaseContents base = ReadHudsonBase(base_);
  ASSERT_EQ(base.messages.size(), 4u);
  for (std::uint16_t n = 1; n <= 4; ++n)
    EXPECT_EQ(base.messages[n - 1].header.number, n);
  EXPECT_EQ(base.info.high, 4);
  EXPECT_EQ(base.info.on_board[11], 4);
  EXPECT_EQ(Lines(base.messages[3])[4], "by VaroRA using SID #1000002");
  EXPECT_EQ(Occurrences(door_.ReadDoorFile("VARO_07.LOG"),
                        " <*> Posted message in Message Board #12\r\n"),
            2u);
}

// A base the door cannot post to is reported in the log; the call goes on.
TEST_F(MessagePostingTest, FailedPostIsLoggedNotClaimed) {
  Configure(base_, "5");
  // With one file of the base gone, both messages fail with the same error, and each failure gets
  // a log line of its own.
  std::filesystem::remove(base_ + "MSGTXT.BBS");
  door_.WriteDoorFile("ACTIVE10.DAT", Sids(40));
  RunResult result = Redeem({"1000001"});
  EXPECT_EQ(result.exit_code, 0);
  std::string log = door_.ReadDoorFile("VARO_07.LOG");
  EXPECT_EQ(Occurrences(log,
                        " <E> Could not post the thank-you message in Message Board #5 "
                        "(error 2)\r\n"),
            1u);
  EXPECT_EQ(Occurrences(log,
                        " <E> Could not post the activity report in Message Board #5 "
                        "(error 2)\r\n"),
            1u);
  EXPECT_EQ(Occurrences(log, "Posted message"), 0u);
  EXPECT_EQ(Occurrences(log, " exited VaroRA Door at "), 1u);
}

}  // namespace

namespace {

// Every write and flush of the first message made to fail in turn: the base reads as
// before or with whole messages, never with half of one.
TEST_F(MessagePostingTest, FailedWriteNeverLeavesHalfAMessage) {
  Configure(base_, "5");
  door_.WriteDoorFile("ACTIVE10.DAT", Sids(40));
  std::vector<ScriptStep> script = {{"Hit <Enter> Key", "\r"},
                                    {"Select [", "1"},
                                    {"Enter your $10 SID number or [Q]uit: ", "1000001\r"},
                                    {"Hit any Key", " "},
                                    {"Select [", "q"}};
  // Each run starts from the same files, so that the calls are numbered alike.
  std::vector<std::string> initial;
  // The names are taken before the first run, so they cover the configuration, the list and the
  // base's directory but nothing that a run creates.
  for (const auto& entry : std::filesystem::directory_iterator(door_.door_dir()))
    initial.push_back(entry.path().filename());
  // Removes what the last run created, such as its log, and restores the files it changed. A
  // leftover file could add or drop file calls, and number n would then hit a different call from
  // the one traced.
  auto reset = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(door_.door_dir()))
      if (std::find(initial.begin(), initial.end(), entry.path().filename()) == initial.end())
        std::filesystem::remove(entry.path());
    CreateEmptyHudsonBase(base_);
    door_.WriteDoorFile("ACTIVE10.DAT", Sids(40));
    door_.WriteNodeFile("EXITINFO.BBS", RecordBytes(SampleRecord()));
  };
  // base_ ends in a slash, so two steps up is the parent of the door directory, and the trace
  // stays out of the directory that reset goes through.
  std::string trace = base_ + "../../trace.txt";
  RunOptions traced;
  traced.env = {{"VARORA_FAULT_TRACE", trace}};
  door_.Run({"7"}, script, traced);
  // The calls on the base's open files while the first message is appended: from the open
  // of its first file to the open of the second message's first file.
  std::vector<long> calls;
  {
    std::ifstream in(trace);
    long number;
    std::string name, path;
    int base_opens = 0;
    while (in >> number >> name >> path) {
      if (name == "open" && path.find("msgbase/") != std::string::npos) ++base_opens;
      // The first message opens five files of the base, so the sixth open belongs to the second
      // message and ends the range.
      if (base_opens > 5) break;
      // Reads are failed as well as writes and flushes. The opens themselves only mark the range
      // and are not made to fail.
      if (base_opens > 0 && (name == "pwrite" || name == "fsync" || name == "pread"))
        calls.push_back(number);
    }
  }
  std::filesystem::remove(trace);
  ASSERT_GE(calls.size(), 10u);  // five records written and flushed

  for (long n : calls) {
    SCOPED_TRACE("call " + std::to_string(n) + " fails");
    reset();
    RunOptions faulty;
    // Only the call with this number fails, so the report that follows meets a working base.
    faulty.env = {{"VARORA_FAULT", std::to_string(n) + ":EIO"}};
    RunResult result = door_.Run({"7"}, script, faulty);
    EXPECT_EQ(result.exit_code, 0);
    HudsonBaseContents base = ReadHudsonBase(base_);
    EXPECT_EQ(base.problem, "");
    EXPECT_EQ(base.info.total, base.messages.size());
    // The failed message must not use up a number: with the report alone in the base, the highest
    // number is 1, not 2.
    EXPECT_EQ(base.info.high, base.messages.size());
    // The thank-you was undone whole; the report after it went in.
    ASSERT_EQ(base.messages.size(), 1u);
    EXPECT_EQ(base.messages[0].header.subject, "VARO Activity");
    // Block 0 shows that the text blocks of the undone message were given back as well.
    EXPECT_EQ(base.messages[0].header.start_block, 0);
    // The error is the same whichever of the calls failed, and it differs from the 2 of a missing
    // file and the 5 of a locked base.
    EXPECT_EQ(Occurrences(door_.ReadDoorFile("VARO_07.LOG"),
                          " <E> Could not post the thank-you message in Message Board #5 "
                          "(error 6)\r\n"),
              1u);
  }
}

// A base another program keeps locked costs the caller one wait, not one for each message.
TEST_F(MessagePostingTest, LockedBaseIsWaitedForOncePerCall) {
  Configure(base_, "5");
  // Two entries are left after the redemption, so the warning joins the thanks and the report.
  door_.WriteDoorFile("ACTIVE10.DAT", Sids(3));  // low: three messages to post
  int held = ::open((base_ + "MSGINFO.BBS").c_str(), O_RDWR | O_CLOEXEC);
  // The braces zero the whole structure, which matters for l_pid: an open file description lock is
  // refused unless it is 0.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 407;
  lock.l_len = 1;
  // This kind of lock belongs to the open file description, so it lasts until held is closed and
  // keeps the door's process out. A classic record lock would be dropped as soon as this process
  // closed any descriptor of the file.
  ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);
  std::vector<ScriptStep> script = {{"Hit <Enter> Key", "\r"},
                                    {"Select [", "1"},
                                    {"Enter your $10 SID number or [Q]uit: ", "1000001\r"},
                                    {"Hit any Key", " "},
                                    {"Select [", "q"}};
  // Each wait as long as the program's would make the run outlast its time-out.
  RunOptions options;
  // The wait is in milliseconds: one takes 4 seconds, while one for each of the three messages
  // would take 12 and pass the 11-second time-out.
  options.env["VARORA_TIMINGS"] = "pauses=0,message-base-lock-wait=4000";
  options.timeout = std::chrono::seconds(11);  // three waits would not fit
  RunResult result = door_.Run({"7"}, script, options);
  ::close(held);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0);
  std::string log = door_.ReadDoorFile("VARO_07.LOG");
  // Waiting only once must not hide the later failures: each of the three messages is still
  // reported, with the error of a locked base.
  EXPECT_EQ(Occurrences(log, " <E> Could not post the "), 3u) << log;
  EXPECT_EQ(Occurrences(log, "(error 5)"), 3u);
  EXPECT_EQ(ReadHudsonBase(base_).messages.size(), 0u);
}

}  // namespace

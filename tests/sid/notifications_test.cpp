/*
 * Posts the door's messages into an empty Hudson message base and reads them back with an
 * independent reader, header and text. The fixture builds the base in the scratch directory and
 * points the settings, the call and the environment at it, and the tests then change single values
 * of these. Covered are the thanks to the caller with the report to the sysop, the warning about a
 * list running low, the cutting of long names, and a base path too short to be used.
 */
#include "sid/notifications.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frame/door_settings.h"
#include "tests/sid/sid_door_dir.h"
#include "tests/support/start_up_values.h"
#include "tests/toolkit/board/hudson_reader.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/run/run_environment.h"
#include "toolkit/run/version.h"

namespace {

class NotificationsTest : public SidDoorDirTest {
 protected:
  void SetUp() override {
    // This override replaces the base fixture's set-up, so that one has to be called here, before
    // anything is built on it.
    SidDoorDirTest::SetUp();
    base_ = dir_ + "msgbase/";
    std::filesystem::create_directory(base_);
    CreateEmptyHudsonBase(base_);
    Change(Settings, [&](DoorSettings& value) { value.cfg_msg_base_path = base_; });
    Change(Call, [&](CallFacts& call) {
      call.board = BoardType::kRemoteAccess2;
      call.user_name = "JOHN SMITH";
      call.sysop_name = "SAM SYSOP";
    });
    // A RemoteAccess board has its system directory set.
    Change(Environment, [&](RunEnvironment& e) { e.board_variables["RA"] = dir_; });
  }

  // The message lines after the toolkit's identification line.
  static std::vector<std::string> Lines(const HudsonMessageRecord& message) {
    std::vector<std::string> lines;
    std::string text = message.text;
    // rfind with position 0 matches only at the very start, so this is a test for a prefix.
    EXPECT_EQ(text.rfind(kPidLine, 0), 0u);
    std::size_t start = text.find('\r') + 1;
    // Each line runs up to its CR and the next starts right behind it. Text after the last CR is
    // not collected; it leaves start short of the end, which the check below the loop reports.
    for (std::size_t end; (end = text.find('\r', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text does not end in CR";
    return lines;
  }

  std::string base_;
};

TEST_F(NotificationsTest, ThanksAndReport) {
  // Board 300 does not fit in one byte: it is stored as 300 - 256 = 44, which both headers show
  // and which is counted at index 43, as the counters start at 0.
  PostThanksMessages(300, "1234567");
  HudsonBaseContents base = ReadHudsonBase(base_);
  // Checked before the contents, which mean little if the reader met a problem; the count must
  // hold too before messages are indexed.
  ASSERT_EQ(base.problem, "");
  ASSERT_EQ(base.messages.size(), 2u);
  EXPECT_EQ(base.info.on_board[43], 2);

  const HudsonHeaderRecord& thanks = base.messages[0].header;
  EXPECT_EQ(thanks.msg_attr, 64);
  EXPECT_EQ(thanks.board, 44);
  EXPECT_EQ(thanks.who_to, "JOHN SMITH");
  EXPECT_EQ(thanks.who_from, "SAM SYSOP");
  EXPECT_EQ(thanks.subject, "VARO");
  EXPECT_EQ(thanks.post_date, DateStr());
  // Only the form of the time is checked, since the test cannot know the minute in which the
  // message was posted.
  EXPECT_EQ(thanks.post_time.size(), 5u);
  EXPECT_EQ(thanks.post_time[2], ':');
  for (const HudsonMessageRecord& m : base.messages) {
    const HudsonHeaderRecord& h = m.header;
    // One sum stands for eleven checks: as long as no field is negative, it is 0 only if each of
    // them is.
    EXPECT_EQ(h.prev_reply + h.next_reply + h.dest_net + h.dest_node + h.orig_net + h.orig_node +
                  h.dest_zone + h.orig_zone + h.cost + h.net_attr + h.times_read,
              0);
  }
  // The call holds its names in capitals; the text uses them with capital initials, and greets the
  // caller by the first name alone.
  EXPECT_EQ(Lines(base.messages[0]),
            (std::vector<std::string>{" ", "Thanks John, for your VARO contribution.",
                                      "Your support is appreciated.  Your record has been updated",
                                      "to reflect this contribution.",
                                      "If you have any questions, post a private message to me",
                                      "in this Message Area.", " ", "Thanks again,",
                                      "             Sam Sysop", " ", "--- " + kDoorTitle, "  "}));

  const HudsonHeaderRecord& report = base.messages[1].header;
  EXPECT_EQ(report.msg_attr, 8);
  EXPECT_EQ(report.board, 44);
  EXPECT_EQ(report.who_to, "SAM SYSOP");
  EXPECT_EQ(report.who_from, "VaroRA");
  EXPECT_EQ(report.subject, "VARO Activity");
  EXPECT_EQ(Lines(base.messages[1]),
            (std::vector<std::string>{
                " ", "For your information:", " ", "John Smith was validated on " + DateStr(),
                "by VaroRA using SID #1234567", " ", "--- " + kDoorTitle, "  "}));
}

TEST_F(NotificationsTest, LongNamesKeepLinesWithin80) {
  Change(Call, [&](CallFacts& call) {
    call.user_name = "ABCDEFGHIJ KLMNOPQRST UVWXYZABCD EFG";
  });  // 35 characters
  Change(Call, [&](CallFacts& call) { call.sysop_name = std::string(70, 'S'); });
  // The text before the number takes 30 columns, so 70 digits would make a line of 100 unless it
  // is cut.
  Change(Environment, [](RunEnvironment& e) { e.vendor_phone = std::string(70, '9'); });
  PostThanksMessages(1, "1234567");
  PostLowListMessage(1, "$10.00", 15);
  HudsonBaseContents base = ReadHudsonBase(base_);
  ASSERT_EQ(base.messages.size(), 3u);
  for (const HudsonMessageRecord& m : base.messages)
    for (const std::string& line : Lines(m))
      EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(Lines(base.messages[0])[1], "Thanks Abcdefghij, for your VARO contribution.");
  // The caller's name is kept whole here, because the date alone shares its line and the SID goes
  // on the next.
  EXPECT_EQ(Lines(base.messages[1])[3],
            "Abcdefghij Klmnopqrst Uvwxyzabcd Efg was validated on " + DateStr());
  // The header's name field holds at most 35 characters, so half of the 70 are left.
  EXPECT_EQ(base.messages[0].header.who_from, std::string(35, 'S'));
}

TEST_F(NotificationsTest, LowListWarning) {
  struct Case {
    const char* phone;  // nullptr: not set
    std::string amount;
    std::int64_t count;
    std::string phone_line;
  };
  // The phone line must stay one line whatever the setting holds: CR and LF each become a blank,
  // and without a number the text names the variable to set.
  const Case cases[] = {
      {"1-555-0100", "$10.00", 15, "The Brightline BBS number is: 1-555-0100"},
      {nullptr, "$25.00", 0, "The Brightline BBS number is: not set (see VARORA_VENDOR_PHONE)"},
      {"555\r\n0100", "$10.00", 3, "The Brightline BBS number is: 555  0100"},
  };
  for (const Case& c : cases) {
    Change(Environment, [&](RunEnvironment& e) { e.vendor_phone = c.phone ? c.phone : ""; });
    // Stored as 201: refused by the base, nothing appended.
    PostLowListMessage(201, c.amount, c.count);
    PostLowListMessage(7, c.amount, c.count);
    HudsonBaseContents base = ReadHudsonBase(base_);
    // The base is not emptied between cases, so the message just posted is the last one.
    const HudsonMessageRecord& m = base.messages.back();
    EXPECT_EQ(m.header.msg_attr, 8);
    EXPECT_EQ(m.header.board, 7);
    EXPECT_EQ(m.header.who_to, "SAM SYSOP");
    EXPECT_EQ(m.header.who_from, "VaroRA");
    EXPECT_EQ(m.header.subject, c.amount + " SID List");
    EXPECT_EQ(Lines(m),
              (std::vector<std::string>{
                  " ", "Your active " + c.amount + " SID list contains " + std::to_string(c.count),
                  "active numbers.", " ",
                  "It's time to call Brightline and get a new " + c.amount + " list.", " ",
                  c.phone_line, " ", "--- " + kDoorTitle, "  "}));
  }
  // Three cases, three messages: the posts to board 201 added none.
  EXPECT_EQ(ReadHudsonBase(base_).messages.size(), 3u);
}

TEST_F(NotificationsTest, ShortBasePathPostsNothing) {
  // With a base path of four characters both calls must still return normally, without posting.
  Change(Settings, [&](DoorSettings& value) { value.cfg_msg_base_path = "/tm/"; });
  PostThanksMessages(1, "1234567");
  PostLowListMessage(1, "$10.00", 15);
  EXPECT_EQ(ReadHudsonBase(base_).messages.size(), 0u);
}

}  // namespace

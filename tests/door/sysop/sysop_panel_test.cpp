/*
 * Puts known values into the caller's record, the call and the settings, has FillSysopPanel build
 * the status pages, and compares their two lines with the expected text. The values must be in
 * place before the fill, and a second fill follows the change of directory.
 */
#include "door/sysop/sysop_panel.h"

#include <gtest/gtest.h>

#include "frame/door_settings.h"
#include "tests/fresh_run.h"
#include "tests/support/start_up_values.h"
#include "toolkit/door_toolkit.h"

namespace {

class SysopPanelTest : public FreshRunTest {};

TEST_F(SysopPanelTest, PagesShowTheCallerRecord) {
  ExitInfoRecord& record = Caller().exit_info;
  record.Set(exitinfo::SubDate, "12-31-27");
  record.Set(exitinfo::BirthDate, "04-01-70");
  record.Set(exitinfo::Credit, std::int32_t{1500});
  // A negative amount and, below, the highest 16-bit level check the signs: pending credits show
  // their minus, and 65535 must not come out as -1.
  record.Set(exitinfo::Pending, std::int32_t{-20});
  record.Set(exitinfo::Security, std::uint16_t{65535});
  record.Set(exitinfo::Group, std::uint16_t{7});
  record.Set(exitinfo::FirstDate, "01-02-93");
  record.Set(exitinfo::LastDate, "11-30-26");
  record.Set(exitinfo::VoicePhone, "555-0100");
  record.Set(exitinfo::DataPhone, "555-0199");
  Change(Call, [&](CallFacts& call) {
    call.user_name = "Pat Caller";
    call.user_location = "Springfield";
  });
  Change(Settings, [](DoorSettings& settings) {
    settings.node_number_text = "7";
    settings.door_dir = "/srv/bbs/varora/";
  });

  FillSysopPanel();

  using Lines = std::array<std::string, 2>;
  const std::pair<int, Lines> pages[] = {
      {2,
       {"Users SubDate: 12-31-27              BirthDate: 04-01-70",
        "            Press Alt-C to Chat"}},
      {4, {"Pat Caller is on BBS Node #7", "VaroRA Directory: /srv/bbs/varora/"}},
      {5, {"Pat Caller has 1500 Credits available", "with -20 Credits pending."}},
      {6, {"Pat Caller is at Security Level 65535", "and is in Group Number 7"}},
      {7, {"Pat Caller first called on 01-02-93", "and last called on 11-30-26"}},
      {8,
       {"Pat Caller is located in Springfield", "Voice Phone: 555-0100    Data Phone: 555-0199"}},
  };
  // Pages are numbered from 1 and the array from 0, so status_pages[8] below is page 9.
  for (const auto& [page, lines] : pages)
    EXPECT_EQ(Panel().status_pages[page - 1], lines) << "page " << page;
  for (const auto& line : Panel().status_pages[8])
    EXPECT_FALSE(line.empty());

  // A long directory is cut at 78 characters, as every panel text is.
  Change(Settings,
         [](DoorSettings& settings) { settings.door_dir = "/" + std::string(100, 'd') + "/"; });
  FillSysopPanel();
  // Page 4, second line: 18 characters of label and 102 of path make 120, of which the first 78
  // remain.
  EXPECT_EQ(Panel().status_pages[3][1].size(), 78u);
}

}  // namespace

/*
 * Builds the text of the sysop's status pages from the caller's exit record, the call and the door
 * settings. The lines are put together at the moment of the call, so a later change to credits,
 * security level or dates shows up after FillSysopPanel has run again.
 */
#include "door/sysop/sysop_panel.h"

#include "frame/activity_log.h"
#include "frame/door_settings.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/run/version.h"

void FillSysopPanel() {
  const ExitInfoRecord& record = Caller().exit_info;
  const std::string& name = Call().user_name;
  // Pages 1 and 3 are not set here, so whatever they hold stays as it is.
  SetStatusPage(2,
                "Users SubDate: " + record.Get(exitinfo::SubDate) +
                    "              BirthDate: " + record.Get(exitinfo::BirthDate),
                "            Press Alt-C to Chat");
  SetStatusPage(4, name + " is on BBS Node #" + Settings().node_number_text,
                "VaroRA Directory: " + Settings().door_dir);
  SetStatusPage(5, name + " has " + LongToStr(record.Get(exitinfo::Credit)) + " Credits available",
                "with " + LongToStr(record.Get(exitinfo::Pending)) + " Credits pending.");
  SetStatusPage(6, name + " is at Security Level " + WordToStr(record.Get(exitinfo::Security)),
                "and is in Group Number " + WordToStr(record.Get(exitinfo::Group)));
  SetStatusPage(7, name + " first called on " + record.Get(exitinfo::FirstDate),
                "and last called on " + record.Get(exitinfo::LastDate));
  SetStatusPage(8, name + " is located in " + Call().user_location,
                "Voice Phone: " + record.Get(exitinfo::VoicePhone) +
                    "    Data Phone: " + record.Get(exitinfo::DataPhone));
  // This page holds no caller data, so running the function again for a changed record gives the
  // same text.
  SetStatusPage(9, kDoorTitle + "  -  SID redemption for Brightline account upgrades",
                "Written by The VaroRA developers.  Alt-C breaks into the call for a chat.");
}

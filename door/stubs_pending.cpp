// Placeholders for door parts whose real implementation is being written.
#include "door/call_driver.h"
#include "door/sysop_chat.h"
#include "door/sysop_panel.h"
#include "listupdate/sid_database_update.h"
#include "sid/redeem_sid.h"
#include "toolkit/door_toolkit.h"

// Lets the program run without these door parts: RunDoor starts the toolkit and ends the run with
// 0, while the panel, chat, redemption, list update and activity log do nothing when called.
void RunDoor(int argc, char** argv) {
  ToolkitStartUp(argc, argv);
  EndRun(0);
}
void FillSysopPanel() {}
void ChatHotKey() {}
void SysopChat() {}
void RedeemSid(SidKind, bool, std::int16_t) {}
void UpdateSidDatabase() {}
void ActivityLog::Open(const std::string&) {}
void ActivityLog::Write(std::string_view, std::string_view) {}
void ActivityLog::WriteRaw(std::string_view) {}
void ActivityLog::Flush() {}
void ActivityLog::Close() {}

// Placeholders for the door frame.
#include "door/call_driver.h"
#include "door/door_state.h"
#include "toolkit/door_toolkit.h"

// Stands in for the door frame: a run starts the toolkit and ends with 0, and the log functions
// write nothing.
void RunDoor(int argc, char** argv) {
  ToolkitStartUp(argc, argv);
  EndRun(0);
}
void ActivityLog::Open(const std::string&) {}
void ActivityLog::Write(std::string_view, std::string_view) {}
void ActivityLog::WriteRaw(std::string_view) {}
void ActivityLog::Flush() {}
void ActivityLog::Close() {}

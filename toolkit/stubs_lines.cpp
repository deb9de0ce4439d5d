// Placeholders for the socket, telnet and serial back-ends and the board checks.
#include "toolkit/door_toolkit.h"
#include "toolkit/line.h"
#include "toolkit/supervision.h"

std::unique_ptr<Line> OpenSocketLine(int) {
  return nullptr;
}
std::unique_ptr<Line> OpenTelnetLine(int) {
  return nullptr;
}
std::unique_ptr<Line> OpenSerialLine(const std::string&, long, bool) {
  return nullptr;
}
void BoardChecksTick() {}
void CheckBoardDirectories() {}
bool MessagePostingAvailable() {
  return true;
}
void DebugLog(std::string_view) {}

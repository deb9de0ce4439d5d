// Placeholder for the local console, until it lands: no console.
#include "toolkit/local_console.h"

namespace console {
bool Open(Source) {
  return false;
}
bool IsOpen() {
  return false;
}
void Restore() {}
void Write(std::string_view, Output) {}
void SetColour(int, int, Blink) {}
void ClearScreen() {}
void GotoXY(int, int) {}
int CursorRow() {
  return 1;
}
int CursorColumn() {
  return 1;
}
int InputDescriptor() {
  return -1;
}
std::optional<DoorKey> ReadKey() {
  return std::nullopt;
}
int EscapeTimeoutMs() {
  return -1;
}
bool HandleSysopKey(const DoorKey&) {
  return false;
}
void StatusPanelTick() {}
}  // namespace console

// Changes only the stored text; nothing is drawn here.
void SetStatusPage(int page, std::string_view line1, std::string_view line2) {
  // Pages count from 1, so page 0 or one above kStatusPages is dropped before it can index outside
  // the array.
  if (page < 1 || page > kStatusPages) return;
  // Page 2 lands in element 1; each line keeps at most its first 78 characters.
  Toolkit.StatusPages[static_cast<std::size_t>(page - 1)] = {Cut(line1, 78), Cut(line2, 78)};
}
void UpdateStatusLine() {}
void KeepStatusLine() {}

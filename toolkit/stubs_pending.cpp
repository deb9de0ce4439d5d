// Placeholders for toolkit parts whose real implementation is being written.
#include "toolkit/door_toolkit.h"

void ConvertExitInfo(ConvertDirection) {}
void GetDorinfo(std::string_view, std::string_view) {}
void DebugLog(std::string_view) {}
void ReadExitInfo() {}
void WriteExitInfo() {}
void SetExitInfoFlag(int, int) {}
void SetExitInfoSubDate(std::string_view) {}
void ShowFile(int, int, int, std::string_view, std::string_view) {}
int PostMsg(const MessageHeader&, const std::vector<std::string>&, std::string_view) {
  return 1;
}

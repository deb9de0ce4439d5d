// Placeholders for the drop files and the caller record file.
#include "toolkit/door_toolkit.h"

void GetDorinfo(std::string_view, std::string_view) {}
void ReadExitInfo() {}
void WriteExitInfo() {}
void SetExitInfoFlag(int, int) {}
void SetExitInfoSubDate(std::string_view) {}

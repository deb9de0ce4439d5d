// Placeholders for display files and foreign caller records.
#include "toolkit/door_toolkit.h"

void ConvertExitInfo(ConvertDirection) {}
void ShowFile(int, int, int, std::string_view, std::string_view) {}

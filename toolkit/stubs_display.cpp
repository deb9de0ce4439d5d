// Placeholders for foreign caller records.
#include "toolkit/door_toolkit.h"

void ConvertExitInfo(ConvertDirection) {}

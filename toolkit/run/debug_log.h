#pragma once
// The toolkit's debug log DEBUG<node>.LOG in the door directory, when Switches().DebugLogOn.

#include <string_view>

void DebugLog(std::string_view text);

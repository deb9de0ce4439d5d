#pragma once
// The toolkit's debug log DEBUG<node>.LOG in the door directory, when Switches().debug_log_on.

#include <string_view>

void DebugLog(std::string_view text);

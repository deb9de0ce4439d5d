#pragma once
// Display files shown to the caller and the local console.

#include <string_view>

/// name.ANS for an ANSI caller when present, else name.ASC, with the display-file codes;
/// a missing file is reported to the caller.
void ShowFile(int foreground, int pause_type, int pause_foreground, std::string_view name,
              std::string_view dir);

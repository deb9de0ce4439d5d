#pragma once
// What the status panel needs of the local console: rows 24-25 to draw on.

#include <string_view>

#include "toolkit/console/console_screen.h"

namespace console {

/// Reserves rows 24-25 (the caller's screen scrolls above them, and scrolls up first when the
/// cursor is below row 23) and draws the two lines there. Nothing without a console.
void ShowPanel(std::string_view line1, std::string_view line2, Attribute colour);
/// Blanks rows 24-25 and gives them back to the caller's screen.
void HidePanel();

}  // namespace console

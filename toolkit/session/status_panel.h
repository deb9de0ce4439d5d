#pragma once
// The sysop's status panel on local rows 24-25: pages 1-9 of two lines of at most 78
// characters each, flipped with F1-F9, hidden with F10. Pages 1 and 3 show the call itself.

#include <array>
#include <string>
#include <string_view>

#include "toolkit/console/door_key.h"

inline constexpr int kStatusPages = 9;

struct StatusPanelState {
  bool status_line_on = false;
  std::array<std::array<std::string, 2>, kStatusPages> status_pages;
  int status_page = 1;
};

/// The run's one panel.
StatusPanelState& Panel();
/// The panel as a fresh run has it: StatusPanelState's defaults, not hidden with F10, not drawn.
void ResetStatusPanel();
void SetStatusPage(int page, std::string_view line1, std::string_view line2);
/// Redraws local rows 24-25 (or clears them when StatusLineOn is off).
void UpdateStatusLine();
/// Scrolls the local screen so rows 24-25 stay with the panel.
void KeepStatusLine();
/// Called from every key wait at least once a second: redraws the panel every 5 seconds,
/// and at once on the terminal's new last rows when its size changed.
void StatusPanelTick();
/// The toolkit's own sysop keys (F2-F9 pages, F10 panel off, Alt-D mirror); true when used.
bool HandleSysopKey(const DoorKey& key);

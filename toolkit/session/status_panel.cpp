// The status panel on local rows 24-25: nine pages of two lines, flipped with F1-F9, hidden
// with F10, redrawn every 5 seconds so the time left on page 1 stays true.
#include "toolkit/session/status_panel.h"

#include <algorithm>
#include <chrono>

#include "toolkit/board/call_facts.h"
#include "toolkit/board/caller_state.h"
#include "toolkit/console/console_panel.h"
#include "toolkit/console/local_console.h"
#include "toolkit/console/pc_keys.h"
#include "toolkit/run/program_identity.h"
#include "toolkit/session/call_time.h"
#include "toolkit/text/text.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr console::Attribute kPanelColour{3, 0, false};  // black on cyan
constexpr auto kRedrawInterval = std::chrono::seconds(5);
using pc_keys::kAltD, pc_keys::kF1, pc_keys::kF9, pc_keys::kF10;

bool g_hidden = false;  // F10, until F1-F9
bool g_shown = false;
Clock::time_point g_last_drawn;

bool PanelWanted() {
  return Panel().status_line_on && !g_hidden;
}

std::string LineText() {
  if (Call().local_mode) return "Local";
  return Call().baud > 0 ? LongToStr(Call().baud) + " baud" : "Remote";
}

std::uint16_t SecurityLevel() {
  std::uint16_t security = Caller().exit_info.Get(exitinfo::Security);
  return security ? security : static_cast<std::uint16_t>(Call().drop_security);
}

// Pages 1 and 3 are drawn afresh each time, so the time left and the flags a redemption
// turned on stay true.
void FillToolkitPage1() {
  int left = MinutesLeft();
  SetStatusPage(1,
                Program().door_name + "  " + Call().user_name + "  Node " + Program().node_text +
                    "  " + LineText() + "   F1-F9 Pages  F10 Off",
                "Security " + WordToStr(SecurityLevel()) + "  " + (Call().ansi ? "ANSI" : "ASCII") +
                    "  Time left " + LongToStr(left) + " min  Used " +
                    LongToStr(Call().drop_minutes - left) + " min  Mirror " +
                    (console::MirrorOn() ? "on" : "off"));
}

// The caller's four flag sets, flags 1 to 8 of each letter from the left, X for on.
void FillToolkitPage3() {
  const ExitInfoRecord& record = Caller().exit_info;
  SetStatusPage(3, "Flags A " + record.FlagText(0) + "   B " + record.FlagText(1),
                "Flags C " + record.FlagText(2) + "   D " + record.FlagText(3));
}

}  // namespace

StatusPanelState& Panel() {
  static StatusPanelState panel;
  return panel;
}

void ResetStatusPanel() {
  Panel() = StatusPanelState();
  g_hidden = false;
  g_shown = false;
  g_last_drawn = {};
}

void SetStatusPage(int page, std::string_view line1, std::string_view line2) {
  if (page < 1 || page > kStatusPages) return;
  Panel().status_pages[static_cast<std::size_t>(page - 1)] = {Cut(line1, 78), Cut(line2, 78)};
}

void UpdateStatusLine() {
  if (!console::IsOpen()) return;
  g_last_drawn = Clock::now();
  if (!PanelWanted()) {
    if (g_shown) console::HidePanel();
    g_shown = false;
    return;
  }
  FillToolkitPage1();
  FillToolkitPage3();
  Panel().status_page = std::clamp(Panel().status_page, 1, kStatusPages);
  const auto& page = Panel().status_pages[static_cast<std::size_t>(Panel().status_page - 1)];
  console::ShowPanel(page[0], page[1], kPanelColour);
  g_shown = true;
}

void KeepStatusLine() {
  // Drawing the panel scrolls the caller's screen up when the cursor has reached its rows.
  if (PanelWanted()) UpdateStatusLine();
}

void StatusPanelTick() {
  bool resized = console::FollowTerminalSize();
  if (resized || PanelWanted() != g_shown ||
      (g_shown && Clock::now() - g_last_drawn >= kRedrawInterval))
    UpdateStatusLine();
}

bool HandleSysopKey(const DoorKey& key) {
  if (key.source != KeySource::kLocal || !key.extended) return false;
  if (key.code >= kF1 && key.code <= kF9) {
    Panel().status_page = key.code - kF1 + 1;
    g_hidden = false;
  } else if (key.code == kF10) {
    g_hidden = true;
  } else if (key.code == kAltD) {
    console::SetMirror(!console::MirrorOn());
  } else {
    return false;
  }
  UpdateStatusLine();
  return true;
}

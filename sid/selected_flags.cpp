#include "sid/selected_flags.h"

#include "door/door_state.h"
#include "sid/sid_kind.h"
#include "toolkit/door_toolkit.h"

namespace {

void TurnOnFlagsOf(const SidKindItems& items) {
  Door.Log.Write(" <*> ", items.flags_log);
  Door.Log.Flush();
  for (int letter = 0; letter < 4; ++letter) {
    for (int flag : FlagsOfString(Door.*items.flags[static_cast<std::size_t>(letter)])) {
      Toolkit.ExitInfo.SetFlag(8 * letter + flag, true);
    }
  }
}

}  // namespace

std::vector<int> FlagsOfString(std::string_view text) {
  std::vector<int> flags;
  if (text.size() < 2) return flags;
  for (char c : text)
    if (c >= '1' && c <= '8') flags.push_back(c - '0');
  return flags;
}

void SetSelectedFlags() {
  if (Door.Redeeming10) TurnOnFlagsOf(SidKindOf(SidKind::k10));
  if (Door.Redeeming25) TurnOnFlagsOf(SidKindOf(SidKind::k25));
}

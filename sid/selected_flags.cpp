#include "sid/selected_flags.h"

#include "sid/activity_log.h"
#include "sid/sid_kind.h"
#include "toolkit/door_toolkit.h"

std::vector<int> FlagsOfString(std::string_view text) {
  std::vector<int> flags;
  if (text.size() < 2) return flags;
  for (char c : text)
    if (c >= '1' && c <= '8') flags.push_back(c - '0');
  return flags;
}

void SetSelectedFlags(SidKind kind) {
  DoorLog().Write(" <*> ", SidKindOf(kind).flags_log);
  DoorLog().Flush();
  const KindSettings& settings = Settings().Kind(kind);
  for (int letter = 0; letter < 4; ++letter) {
    for (int flag : FlagsOfString(settings.Flags[static_cast<std::size_t>(letter)])) {
      Call.ExitInfo.SetFlag(8 * letter + flag, true);
    }
  }
}

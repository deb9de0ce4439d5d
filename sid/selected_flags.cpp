/*
 * Maps four groups of eight flags onto one running number; a flag that is not configured keeps its
 * state.
 */
#include "sid/selected_flags.h"

#include "frame/activity_log.h"
#include "sid/sid_kind.h"
#include "toolkit/door_toolkit.h"

void SetSelectedFlags(SidKind kind) {
  DoorLog().Write(log_marker::kStep, SidKindOf(kind).flags_log);
  const KindSettings& settings = Settings().Kind(kind);
  for (int letter = 0; letter < 4; ++letter) {
    for (int flag : FlagsOfString(settings.flags[static_cast<std::size_t>(letter)])) {
      // Letter index 2 with flag 3 sets number 8 * 2 + 3 = 19.
      Caller().exit_info.SetFlag(8 * letter + flag, true);
    }
  }
}

#pragma once

#include <string_view>

#include "sid/door_settings.h"

/// Reads VARORA.CFG from settings' door directory into settings, or ends the run (12 when
/// missing, 0 after the wrong-count notice). An empty security or group line stands for the
/// caller's own, from the caller record.
void ReadConfiguration(DoorSettings& settings);

/// The settings of VARORA.CFG's text into settings as ReadConfiguration takes them; the
/// number of counted lines. The switches derived from them are set only when it is 23.
int ParseConfiguration(std::string_view text, DoorSettings& settings);

#pragma once

#include <string_view>

/// Reads VARORA.CFG from the door directory into the door state, or ends the run (12 when
/// missing, 0 after the wrong-count notice).
void ReadConfiguration();

/// The settings of VARORA.CFG's text into the door state as ReadConfiguration takes them;
/// the number of counted lines. The switches derived from them are set only when it is 23.
int ParseConfiguration(std::string_view text);

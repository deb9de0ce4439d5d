#pragma once

/// Reads VARORA.CFG from the door directory into the door state, or ends the run (12 when
/// missing, 0 after the wrong-count notice).
void ReadConfiguration();

#pragma once

#include "frame/door_settings.h"

/// Reads the node number and the switches from the toolkit's arguments into settings; a bad
/// node number ends the run with exit code 15. "/D:<path>" names the drop file (the first
/// one counts).
void ReadCommandLine(DoorSettings& settings);

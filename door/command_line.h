#pragma once

#include <string>
#include <vector>

#include "frame/door_settings.h"
#include "toolkit/run/switches.h"

/// Reads the node number and the switches from the program's arguments into settings and
/// switches; false for a bad node number (the run then ends with exit code 15), with only
/// the switches the command line turns on cleared. "/D:<path>" names the drop file (the
/// first one counts).
bool ReadCommandLine(const std::vector<std::string>& arguments, DoorSettings& settings,
                     ToolkitSwitches& switches);

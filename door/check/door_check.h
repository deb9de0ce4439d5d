#pragma once
// varora --check: what a call would find in the door directory, read without changing
// anything (no lock file, no log line, no register created).

#include <string>

#include "toolkit/run/shell_status.h"

/// Checks the settings' door directory and prints the report on standard output; unsafe, when not
/// empty, says why the door directory found from the program's place cannot be used. The exit
/// status: done when ready, not done when there are problems.
ShellStatus CheckDoorDirectory(const std::string& unsafe);

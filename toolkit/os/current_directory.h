#pragma once

#include <string>

/// The current directory of the run, as the system reports it; empty (and noted) when it
/// cannot be read.
std::string CurrentDirectory();

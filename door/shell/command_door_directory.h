#pragma once
// The door directory a sysop command works on.

#include <string>

/// Makes named the settings' door directory, taken as named, or when it is empty the door
/// directory a call would use; returns why the latter cannot be used, or nothing.
std::string ChooseCommandDoorDirectory(const std::string& named);

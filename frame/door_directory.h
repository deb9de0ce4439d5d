#pragma once
// Whether the door directory found for a run may hold the door's files.

#include <string>

/// When the program was found in a directory of programs or one this user cannot write, and
/// VARORA_DIR is not set, the text that tells the sysop so; empty otherwise.
std::string UnsafeDoorDirectoryText();

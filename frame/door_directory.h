#pragma once
// Whether the door directory found for a run may hold the door's files.

#include <string>

/// When the program was found in a directory of programs and VARORA_DIR is not set, the
/// text that tells the sysop so and names VARORA_DIR; empty otherwise.
std::string UnsafeDoorDirectoryText();

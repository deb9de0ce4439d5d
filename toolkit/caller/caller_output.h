#pragma once
// Caller output inside the toolkit, beside the public DoorWrite family.

#include <string_view>

/// Text to the caller and the console in the colour in force (echo, bell, erase).
void WriteInCurrentColour(std::string_view text);

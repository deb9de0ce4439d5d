#pragma once
// Line input, the yes/no question and the pause, on top of the key wait.

#include <string>
#include <string_view>

enum class InputType { kAsTyped = 0, kUpperCase = 1 };

/// A line of at most max_length characters; mask non-empty echoes the mask instead.
std::string DoorInput(std::string_view mask, InputType type, int max_length);
/// True for Y, false for N; the prompt in its colour, on background 0.
bool DoorYesNo(int foreground, std::string_view prompt);
/// Shows the prompt in its colour, waits for one key and erases the prompt again.
void DoorPause(int foreground, std::string_view prompt);

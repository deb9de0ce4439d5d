#pragma once
// The shell's terminal for the sysop's commands run outside a call (--check,
// --update-lists): plain lines on standard output and standard error, and a Y/N answer
// read from standard input.

#include <initializer_list>
#include <string>
#include <string_view>

/// How a line is shown; colours only when standard output is a terminal.
enum class ShellColour { kPlain, kHeading, kGood, kWarning, kProblem };

bool StandardInputIsTerminal();
bool StandardOutputIsTerminal();

/// Writes code page 437 text and a line end to standard output: the PC's characters as
/// UTF-8 when the locale says UTF-8, control characters as "?".
void ShellWriteLn(std::string_view text, ShellColour colour = ShellColour::kPlain);
/// A line for scripts on standard output: each field shown as ShellWriteLn shows text, the
/// fields separated by tabs.
void ShellWriteFields(std::initializer_list<std::string_view> fields);
/// The same on standard error, without colour.
void ShellErrorLn(std::string_view text);
/// Shows the prompt and reads lines from standard input until one begins with Y or N (either
/// case): true for Y. The end of input answers N.
bool ShellYesNo(std::string_view prompt);
/// The login name of the user running the program ("Sysop" when it has none).
std::string ShellUserName();

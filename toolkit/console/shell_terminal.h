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

/// Whether the locale (LC_ALL, LC_CTYPE, LANG) says the terminal takes UTF-8.
bool ShellLocaleIsUtf8();
/// Writes code page 437 text and a line end to standard output: the PC's characters as
/// UTF-8 when the locale says UTF-8, control characters as "?".
void ShellWriteLn(std::string_view text, ShellColour colour = ShellColour::kPlain);
/// A line for scripts on standard output: each field shown as ShellWriteLn shows text, the
/// fields separated by tabs.
void ShellWriteFields(std::initializer_list<std::string_view> fields);
/// The same on standard error, without colour.
void ShellErrorLn(std::string_view text);
enum class ShellAnswer { kYes, kNo, kInterrupted };

/// Shows the prompt and reads keys from standard input, each as it is typed (no Enter),
/// until Y or N (either case) or Ctrl-C or Ctrl-\ (interrupted); other keys are ignored and
/// the end of input answers N. A terminal is given back as it was, keys typed after the
/// answer dropped.
ShellAnswer ShellYesNo(std::string_view prompt);
/// The login name of the user running the program ("Sysop" when it has none).
std::string ShellUserName();

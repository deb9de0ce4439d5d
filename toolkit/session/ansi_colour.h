#pragma once
// PC text colours as ANSI-BBS SGR sequences for the caller's terminal.

#include <optional>
#include <string>

#include "toolkit/console/local_console.h"

/// The SGR sequence for a PC colour: ESC[0;1;5;33;44m is blinking yellow (14) on blue (1).
/// Intensity (foreground 8-15) is bold, blink is 5; PC and ANSI number red and blue the
/// other way round.
std::string AnsiColourSequence(int background, int foreground, Blink blink);

/// The attribute the caller's terminal has, so that a sequence goes out only on a change.
class CallerAttribute {
 public:
  /// The sequence to send for the colour; empty when the terminal has it already.
  std::string Change(int background, int foreground, Blink blink);
  /// The terminal's attribute is unknown (text with its own sequences went out).
  void Forget() { current_.reset(); }

 private:
  std::optional<int> current_;
};

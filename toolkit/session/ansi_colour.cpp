/*
 * Builds colour sequences for the caller's terminal and leaves out those that would change
 * nothing.
 */
#include "toolkit/session/ansi_colour.h"

namespace {

// PC colour number (blue 1, green 2, cyan 3, red 4 ...) to ANSI's (red 1, green 2 ...).
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

}  // namespace

std::string AnsiColourSequence(int background, int foreground, Blink blink) {
  foreground &= 15;
  background &= 7;
  // The leading 0 resets bold and blink, so the result does not depend on the colour before it.
  std::string sequence = "\x1b[0;";
  if (foreground >= 8) sequence += "1;";
  if (blink == Blink::kOn) sequence += "5;";
  sequence += '3';
  sequence += kAnsiDigit[foreground & 7];
  sequence += ";4";
  sequence += kAnsiDigit[background];
  sequence += 'm';
  return sequence;
}

std::string CallerAttribute::Change(int background, int foreground, Blink blink) {
  // Blinking yellow (14) on blue (1) packs to 0x10 | 0x0E | 0x80 = 0x9E.
  int attribute = (background & 7) << 4 | (foreground & 15) | (blink == Blink::kOn ? 0x80 : 0);
  // An empty current_ equals no number, so the first call and one after Forget return a sequence.
  if (current_ == attribute) return {};
  current_ = attribute;
  return AnsiColourSequence(background, foreground, blink);
}

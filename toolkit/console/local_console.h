#pragma once
// The sysop's local console: in a local call standard input and output, for a remote call
// the controlling terminal when there is one and it is not the line. Raw mode, always
// restored. The terminal's last two rows carry the status panel, the rows above mirror the
// caller's screen. Output
// is code page 437, translated to UTF-8 on a UTF-8 terminal; terminal key sequences become
// PC keys.

#include <optional>
#include <string_view>

#include "toolkit/console/door_key.h"
#include "toolkit/console/pc_colours.h"

enum class Blink { kOff, kOn };

namespace console {

enum class Source {
  kStandardIo,             // a local call: standard input and output are the sysop's
  kControllingTerminal,    // a remote call on standard I/O: the terminal, unless it is the line
  kTerminalBesideTheLine,  // a remote call on another line: the terminal, whatever standard
                           // input is
};

/// Opens the console; false when there is none (local-only output then goes nowhere).
bool Open(Source source);
bool IsOpen();
/// Restores the terminal as it was found. Safe to call more than once.
void Restore();

/// Writes code page 437 text (with the caller's ANSI sequences, if any) at the cursor.
/// Mirrored output honours the Alt-D mirror switch; local-only output always shows.
enum class Output { kMirror, kLocalOnly };
void Write(std::string_view text, Output output);
/// The mirror switch (Alt-D): off, the caller's output and screen clears stay off the
/// console. On at the start of a run.
void SetMirror(bool on);
bool MirrorOn();
void SetColour(int background, int foreground, Blink blink);
void ClearScreen();
void GotoXY(int column, int row);
int CursorRow();
int CursorColumn();

/// Descriptor to poll for local keys (-1: none).
int InputDescriptor();
/// The next decoded local key, reading what is pending without waiting. A lone Esc is held
/// back until EscapeTimeoutMs() has passed without the rest of a sequence.
std::optional<DoorKey> ReadKey();
/// Milliseconds the key wait should sleep at most while a sequence is incomplete (-1: none).
int EscapeTimeoutMs();

/// Takes the terminal's size again after it changed (SIGWINCH); true when the height did.
bool FollowTerminalSize();

}  // namespace console

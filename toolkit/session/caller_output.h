#pragma once
// Output to the caller's line and to the local console; colours are sent as ANSI sequences
// to ANSI callers only.

#include <chrono>
#include <string_view>

#include "toolkit/console/local_console.h"

void DoorWrite(int background, int foreground, Blink blink, std::string_view text);
void DoorWriteLn(int background, int foreground, Blink blink, std::string_view text);
/// To the local console only.
void DoorWriteLocal(int background, int foreground, Blink blink, std::string_view text);
void DoorWriteLocalLn(int background, int foreground, Blink blink, std::string_view text);
/// Writes text as it stands to standard error, for the board's own log: what the door's
/// logs cannot take.
void WriteStandardError(std::string_view text);
void DoorNewLine();
void DoorClearScreen();
/// Backspace, the erase text, backspace again, on both screens.
void DoorBackspace(std::string_view erase);
/// Moves the caller's cursor (ANSI callers only) and the local one.
void DoorGotoXY(int column, int row);
/// Moves the local console's cursor only.
void LocalGotoXY(int column, int row);
/// The local console's cursor row (1-25).
int LocalCursorRow();
/// Sleeps, output still flowing; a hang-up (SIGHUP or SIGTERM) ends the sleep at once.
/// Keys, the time limit and inactivity are not checked meanwhile.
void Delay(std::chrono::milliseconds pause);

/// Text to the caller and the console in the colour in force (echo, bell, erase).
void WriteInCurrentColour(std::string_view text);

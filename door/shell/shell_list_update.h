#pragma once
// The sysop's list update run from the shell: varora --update-lists [--yes] [DIR].

#include "toolkit/run/shell_status.h"

/// Runs the list update of the menu key U in Door.door_dir without a caller: the caution and
/// the Y/N question on the terminal (yes answers Y), the activity-log lines on standard
/// output and in VARO_SYS.LOG. The exit status: done when the update ran, not done when it
/// was answered N, try again when it cannot ask (no terminal and no yes), data error when a vendor
/// list was not merged as it is not text (the other kind's list is merged all the same). A missing
/// (no input) or wrong (configuration) VARORA.CFG, Ctrl-C at the question (interrupted) and
/// a file failure (recorded in the error log, as in a call) end the command themselves.
ShellStatus UpdateListsFromShell(bool yes);

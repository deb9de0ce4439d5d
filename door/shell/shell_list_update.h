#pragma once
// The sysop's list update run from the shell: varora --update-lists [--yes] [DIR].

/// Runs the list update of the menu key U in Door.door_dir without a caller: the caution and
/// the Y/N question on the terminal (yes answers Y), the activity-log lines on standard
/// output and in VARO_SYS.LOG. The exit status: 0 when the update ran, 1 when it was
/// answered N or VARORA.CFG is missing or wrong, 2 when it cannot ask (no terminal and no
/// yes), 65 when a vendor list was not merged as it is not text (the other kind's list is
/// merged all the same). A file failure ends the run as in a call, with its DOS-style number.
int UpdateListsFromShell(bool yes);

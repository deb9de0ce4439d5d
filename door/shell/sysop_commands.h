#pragma once
// door/shell/: the sysop's commands run from the shell rather than by a board:
//   varora --check [DIR]              what a call would find in the door directory
//   varora --update-lists [--yes] [DIR]  the list update of the menu key U
//   varora --pending [DIR]            the purchases not known to have reached the board
//   varora --report [DIR] [--since MM-DD-YY] [--json]  the ledger of SID sales

/// When the first argument names a sysop command, runs it on DIR (default: the door
/// directory a call would use) and ends the run with its exit status; returns otherwise.
void RunSysopCommand();

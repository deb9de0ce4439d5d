#pragma once
// door/shell/: the sysop's commands run from the shell rather than by a board:
//   varora --check [DIR]              what a call would find in the door directory
//   varora --update-lists [--yes] [DIR]  the list update of the menu key U
//   varora --report [DIR] [--since MM-DD-YY] [--json]  the ledger of SID sales

#include <string>

/// When the first argument names a sysop command, runs it on DIR (default: the door
/// directory a call would use) and ends the run with its exit status; returns otherwise.
void RunSysopCommand();

/// Makes named the settings' door directory, taken as named, or when it is empty the door
/// directory a call would use; returns why the latter cannot be used, or nothing.
std::string ChooseCommandDoorDirectory(const std::string& named);

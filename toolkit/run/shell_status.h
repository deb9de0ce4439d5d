#pragma once
// The exit statuses of the sysop's commands run from the shell (--check, --update-lists).
// They are the shell's usual ones (sysexits), apart from the exit codes a board reads
// from a call, so a script can tell a usage error from a missing file or a refusal.

#include "toolkit/os/dos_error.h"

enum class ShellStatus : int {
  kDone = 0,
  kNotDone = 1,         // --check found problems; --update-lists was answered N
  kUsage = 64,          // a wrong command line
  kDataError = 65,      // a vendor list that is not plain text, not merged
  kNoInput = 66,        // a file the command reads is missing (VARORA.CFG, a list)
  kSoftware = 70,       // the program's own failure (a library's error)
  kSystemError = 71,    // the system refused a resource (too many open files, memory)
  kCannotCreate = 73,   // a file cannot be written or the door directory is not writable
  kIoError = 74,        // a read or write failed
  kTryAgain = 75,       // refused for now: no terminal to ask on, a list locked too long
  kNoPermission = 77,   // a file this user may not read or write
  kConfiguration = 78,  // VARORA.CFG is wrong, or the door directory is among the programs
  kInterrupted = 130,   // Ctrl-C or Ctrl-\ at the question
};

/// The status of a command that a runtime error ended, from its number and the system's
/// reason.
ShellStatus ShellStatusFor(DosError error, int errno_value);

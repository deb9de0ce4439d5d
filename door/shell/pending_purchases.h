#pragma once
// varora --pending: the purchases not known to have reached the board, one line each for
// scripts, read without changing anything.

#include "toolkit/run/shell_status.h"

/// Prints the incomplete purchases of the settings' door directory, tab-separated: SID,
/// kind (10 or 25), caller, date and time, what is missing. The exit status: 0 when there
/// are none, 1 when there are, 66 when the door directory or one of its files cannot be
/// read.
ShellStatus ListPendingPurchases();

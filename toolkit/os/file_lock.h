#pragma once
// Advisory locks that serialise the door's nodes on a shared file.

#include "toolkit/os/code_location.h"
#include "toolkit/os/dos_file.h"

/// Waits until this process holds the exclusive lock (flock) on the open file. The lock
/// goes with the file: closing it releases the lock. A failure is a runtime error.
void LockExclusive(DoorFile& file, CodeLocation where = CodeLocation::Here());

#pragma once
// Advisory locks that serialise the door's nodes on a shared file.

#include "toolkit/os/code_location.h"
#include "toolkit/os/dos_file.h"

/// Takes the exclusive lock (flock) on the open file when no other process holds it; false
/// when one does. The lock goes with the file: closing it releases the lock. A failure throws
/// FileError.
bool TryLockExclusive(DoorFile& file, CodeLocation where = CodeLocation::Here());

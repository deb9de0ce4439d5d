#pragma once
// Advisory locks that serialise the door's nodes on a shared file.

#include <source_location>

#include "toolkit/dos_file.h"

/// Waits until this process holds the exclusive lock (flock) on the open file. The lock
/// goes with the file: closing it releases the lock. A failure is a runtime error.
void LockExclusive(DoorFile& file, std::source_location where = std::source_location::current());

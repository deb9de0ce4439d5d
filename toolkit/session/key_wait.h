#pragma once
// The key wait. Every key wait runs the supervision (carrier, time left, inactivity,
// semaphore, online messages) and the hot keys.

#include "toolkit/console/door_key.h"
#include "toolkit/os/child_process.h"

DoorKey DoorGetKey();
/// Sleeps up to milliseconds, for a wait that takes no key, watching the call as a key
/// wait does: a hang-up signal or a lost carrier ends the run as a lost carrier (1).
void WatchedPause(int milliseconds);
/// The watch of a wait for a program of the door's: it leaves once the caller is gone (a
/// hang-up signal or a lost carrier), and ends nothing itself.
ChildWatch CallerGoneWatch();

#pragma once
// The key wait. Every key wait runs the supervision (carrier, time left, inactivity,
// semaphore, online messages) and the hot keys.

#include "toolkit/console/door_key.h"

DoorKey DoorGetKey();
/// Sleeps up to milliseconds, for a wait that takes no key, watching the call as a key
/// wait does: a hang-up signal or a lost carrier ends the run as a lost carrier (1).
void WatchedPause(int milliseconds);

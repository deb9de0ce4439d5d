#pragma once
// The time the board gave the call.

/// Minutes left in the call, counted from the start of the run.
int MinutesLeft();

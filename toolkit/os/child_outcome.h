#pragma once
// How a program the door ran ended, as its keeper reports it to the door.

struct ChildOutcome {
  // kUnknown: it ran, but how it ended cannot be learned (the wait failed). kLeft: the wait
  // was given up while it ran on.
  enum class End { kExited, kSignalled, kNotStarted, kTimedOut, kUnknown, kLeft };
  End end = End::kNotStarted;
  int status = 0;  // the exit status, the signal, or the errno of a start or wait that failed
};

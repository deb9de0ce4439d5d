#pragma once
// The board's hang-up signals. SIGHUP means the caller is gone, SIGTERM that the board ends
// the call (boards follow both with SIGKILL within seconds); SIGINT, SIGQUIT and SIGPIPE are
// ignored, so Ctrl-C is an ordinary key and a write to a dead line is an error, not the end of
// the process. SIGCHLD is the default again whatever the board left it: a board that ignores
// it would leave the door no child to wait for.

/// Installs the handlers. A signal sets the flag and makes the wake descriptor readable, so
/// a key wait sleeping in poll() wakes at once.
void InstallCarrierSignals();
/// True once SIGHUP or SIGTERM has arrived.
bool CarrierSignalled();
/// True when the first of them was SIGTERM.
bool BoardEndedCall();
/// Readable once a signal has arrived (-1 before InstallCarrierSignals).
int CarrierSignalDescriptor();
/// Empties the wake descriptor; the flag stays.
void DrainCarrierSignalDescriptor();

/*
 * Turns SIGHUP and SIGTERM into a flag to ask for and a byte in a pipe to sleep on in poll(). The
 * handler sets both; draining empties the pipe alone, and nothing here clears the flag.
 */
#include "toolkit/os/carrier_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

volatile std::sig_atomic_t g_signalled = 0;  // the first of SIGHUP and SIGTERM, or 0
int g_wake_read = -1;
int g_wake_write = -1;

void OnHangUp(int signal) {
  // The write below may change errno under the code the signal interrupted, so it is put back at
  // the end.
  int saved = errno;
  // Set before the pipe is written, so whoever the byte wakes already finds the flag.
  if (g_signalled == 0) g_signalled = signal;
  if (g_wake_write >= 0) {
    char byte = 1;
    ssize_t ignored = ::write(g_wake_write, &byte, 1);
    (void)ignored;
  }
  errno = saved;
}

void Ignore(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallCarrierSignals() {
  // A repeated call keeps the first pipe, so a descriptor handed out earlier stays valid.
  if (g_wake_read < 0) {
    int ends[2];
    // Non-blocking at both ends: a full pipe cannot hang the handler, and the drain loop stops
    // once the pipe is empty.
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
      g_wake_read = ends[0];
      g_wake_write = ends[1];
    }
  }
  struct sigaction child {};
  child.sa_handler = SIG_DFL;
  sigemptyset(&child.sa_mask);
  ::sigaction(SIGCHLD, &child, nullptr);
  Ignore(SIGINT);
  Ignore(SIGQUIT);
  Ignore(SIGPIPE);
  // No SA_RESTART: a write stuck on a stalled line must return so the flag is seen.
  struct sigaction action {};
  action.sa_handler = OnHangUp;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGHUP, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

bool CarrierSignalled() {
  return g_signalled != 0;
}

bool BoardEndedCall() {
  return g_signalled == SIGTERM;
}

int CarrierSignalDescriptor() {
  return g_wake_read;
}

void DrainCarrierSignalDescriptor() {
  char buffer[64];
  while (g_wake_read >= 0 && ::read(g_wake_read, buffer, sizeof buffer) > 0) {
  }
}

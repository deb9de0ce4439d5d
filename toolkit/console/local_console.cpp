// The local console on a POSIX terminal: standard input and output, or the controlling
// terminal; raw mode, always restored, also when a crash ends the run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "toolkit/console/console_panel.h"
#include "toolkit/console/console_screen.h"
#include "toolkit/console/key_decoder.h"
#include "toolkit/console/local_console.h"

namespace console {

namespace {

// A remote call's console that takes no output for this long (a frozen terminal) is given
// up, so the caller's call does not wait on it.
constexpr int kStalledConsoleMs = 2000;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct Terminal {
  int input = -1;
  int output = -1;
  bool own_descriptor = false;  // opened here (the controlling terminal)
  bool input_closed = false;
  bool output_failed = false;
  bool raw = false;
  bool started = false;  // the screen has been cleared and drawn on
  bool restored = false;
  termios saved{};
  std::optional<ConsoleScreen> screen;
  KeyDecoder decoder;
  struct sigaction previous[std::size(kCrashSignals)] = {};
};

Terminal g_terminal;
bool g_mirror = true;

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// True when fd is this session's controlling terminal (a descriptor from /dev/tty names no
// device of its own, so the devices cannot be compared).
bool IsControllingTerminal(int fd) {
  return ::isatty(fd) && ::tcgetsid(fd) == ::getsid(0);
}

void Flush() {
  std::string& bytes = g_terminal.screen->output();
  std::size_t done = 0;
  while (!g_terminal.output_failed && done < bytes.size()) {
    ssize_t put = ::write(g_terminal.output, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) {
      pollfd writable{g_terminal.output, POLLOUT, 0};
      if (::poll(&writable, 1, kStalledConsoleMs) > 0) continue;
    }
    // A console that went away, or stopped taking output, gets nothing more; the call goes
    // on without it.
    if (put <= 0) g_terminal.output_failed = true;
    if (put > 0) done += static_cast<std::size_t>(put);
  }
  bytes.clear();
}

// Async-signal-safe: give the terminal back before the crash takes its course.
void OnCrash(int signal_number, siginfo_t* info, void*) {
  static constexpr char kReset[] = "\x1b[r\x1b[0m\r\n";
  if (g_terminal.output >= 0) {
    ssize_t ignored = ::write(g_terminal.output, kReset, sizeof kReset - 1);
    (void)ignored;
  }
  if (g_terminal.raw) ::tcsetattr(g_terminal.input, TCSANOW, &g_terminal.saved);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
    if (kCrashSignals[i] == signal_number)
      ::sigaction(signal_number, &g_terminal.previous[i], nullptr);
  // A fault happens again when the instruction is retried; a sent signal must be sent again.
  if (info->si_code <= 0) ::raise(signal_number);
}

volatile std::sig_atomic_t g_resized = 0;

void OnResize(int) {
  g_resized = 1;
}

// The terminal's height as it tells it (a terminal that does not keeps 25 rows).
void TakeTerminalSize() {
  winsize size{};
  if (::ioctl(g_terminal.output, TIOCGWINSZ, &size) == 0 && size.ws_row > 0)
    g_terminal.screen->SetRows(size.ws_row);
}

void InstallCrashHandlers() {
  struct sigaction action {};
  action.sa_sigaction = OnCrash;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
    ::sigaction(kCrashSignals[i], &action, &g_terminal.previous[i]);
}

void EnterRawMode() {
  if (::tcgetattr(g_terminal.input, &g_terminal.saved) != 0) return;  // not a terminal
  // Changing the settings from the background would stop the door.
  if (::tcgetpgrp(g_terminal.input) != ::getpgrp()) return;
  termios raw = g_terminal.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  // The console tracks the cursor itself, so output goes to the terminal as it stands.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Keys typed before keep their place in the input.
  if (::tcsetattr(g_terminal.input, TCSANOW, &raw) == 0) g_terminal.raw = true;
}

void RestoreAtExit() {
  Restore();
}

// The screen, cleared on first use: the cursor is known from there on, and a console that
// is given back before anything was shown leaves no trace on its terminal.
ConsoleScreen& Screen() {
  if (!g_terminal.started) {
    g_terminal.started = true;
    g_terminal.screen->Start();
  }
  return *g_terminal.screen;
}

void Close() {
  if (g_terminal.own_descriptor) ::close(g_terminal.input);
  g_terminal.input = g_terminal.output = -1;
  g_terminal.own_descriptor = g_terminal.input_closed = g_terminal.output_failed = false;
  g_terminal.raw = g_terminal.started = g_terminal.restored = false;
  g_terminal.screen.reset();
}

}  // namespace

bool Open(Source source) {
  if (g_terminal.screen && !g_terminal.restored) return true;
  // A console given back before (the call turned out to be remote) makes way for the new one.
  Close();
  if (source == Source::kStandardIo) {
    g_terminal.input = 0;
    g_terminal.output = 1;
  } else {
    // The controlling terminal that carries the caller is the line, not a console.
    if (source == Source::kControllingTerminal &&
        (IsControllingTerminal(0) || IsControllingTerminal(1)))
      return false;
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    // A door run in the background of the terminal has no keyboard there, and would be
    // stopped the moment it touched the terminal's settings.
    if (::tcgetpgrp(fd) != ::getpgrp()) {
      ::close(fd);
      return false;
    }
    g_terminal.input = g_terminal.output = fd;
    g_terminal.own_descriptor = true;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  Charset charset = LocaleCharset();
  g_terminal.screen.emplace(charset);
  g_terminal.decoder =
      KeyDecoder(charset == Charset::kUtf8 ? KeyCharset::kUtf8 : KeyCharset::kCodePage437);
  EnterRawMode();
  static bool installed = false;
  TakeTerminalSize();
  if (!installed) {
    installed = true;
    InstallCrashHandlers();
    struct sigaction resize {};
    resize.sa_handler = OnResize;
    resize.sa_flags = SA_RESTART;
    sigemptyset(&resize.sa_mask);
    ::sigaction(SIGWINCH, &resize, nullptr);
    std::atexit(RestoreAtExit);
  }
  return true;
}

bool FollowTerminalSize() {
  if (!g_resized || !g_terminal.screen || g_terminal.restored) return false;
  g_resized = 0;
  int rows = g_terminal.screen->Rows();
  TakeTerminalSize();
  if (g_terminal.screen->Rows() == rows) return false;
  Flush();
  return true;
}

bool IsOpen() {
  return g_terminal.screen.has_value();
}

void Restore() {
  if (!g_terminal.screen || g_terminal.restored) return;
  g_terminal.restored = true;
  if (g_terminal.started) {
    g_terminal.screen->Reset();
    Flush();
  }
  // At once, not after the output has drained: a frozen terminal would never let it. Keys
  // typed at the console and not taken are not left for the shell.
  if (g_terminal.raw) {
    ::tcsetattr(g_terminal.input, TCSANOW, &g_terminal.saved);
    ::tcflush(g_terminal.input, TCIFLUSH);
  }
}

void Write(std::string_view text, Output output) {
  if (!g_terminal.screen) return;
  if (output == Output::kMirror && !g_mirror) return;
  Screen().Write(text);
  Flush();
}

void SetMirror(bool on) {
  g_mirror = on;
}

bool MirrorOn() {
  return g_mirror;
}

void SetColour(int background, int foreground, Blink blink) {
  if (g_terminal.screen)
    g_terminal.screen->SetColour({background, foreground, blink == Blink::kOn});
}

void ClearScreen() {
  if (!g_terminal.screen || !g_mirror) return;
  Screen().ClearScreen();
  Flush();
}

void GotoXY(int column, int row) {
  if (!g_terminal.screen) return;
  Screen().GotoXY(column, row);
  Flush();
}

int CursorRow() {
  return g_terminal.screen ? g_terminal.screen->Row() : 1;
}

int CursorColumn() {
  return g_terminal.screen ? g_terminal.screen->Column() : 1;
}

int InputDescriptor() {
  return g_terminal.screen && !g_terminal.input_closed ? g_terminal.input : -1;
}

std::optional<DoorKey> ReadKey() {
  if (!g_terminal.screen) return std::nullopt;
  // Bytes are read one at a time, so bytes behind a key stay readable for the next poll();
  // and all that is readable is read before a held Esc is decided on, as the key wait may
  // have slept past the rest of a sequence.
  for (;;) {
    pollfd ready{g_terminal.input, POLLIN, 0};
    bool readable = !g_terminal.input_closed && ::poll(&ready, 1, 0) > 0 &&
                    (ready.revents & (POLLIN | POLLHUP | POLLERR));
    if (!readable) return g_terminal.decoder.Next(NowMs());
    char byte = 0;
    ssize_t got = ::read(g_terminal.input, &byte, 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      // The console's keyboard is gone; the call goes on without it.
      g_terminal.input_closed = true;
      continue;
    }
    std::int64_t now = NowMs();
    g_terminal.decoder.Feed(std::string_view(&byte, 1), now);
    if (std::optional<DoorKey> key = g_terminal.decoder.Next(now)) return key;
  }
}

int EscapeTimeoutMs() {
  return g_terminal.screen ? g_terminal.decoder.TimeoutMs(NowMs()) : -1;
}

void ShowPanel(std::string_view line1, std::string_view line2, Attribute colour) {
  if (!g_terminal.screen || g_terminal.restored) return;
  Screen().ReservePanelRows(true);
  Screen().DrawPanel(line1, line2, colour);
  Flush();
}

void HidePanel() {
  if (!g_terminal.started || g_terminal.restored) return;
  g_terminal.screen->ClearPanel();
  g_terminal.screen->ReservePanelRows(false);
  Flush();
}

}  // namespace console

#pragma once
// Runs the real program with a pseudo-terminal as the sysop's local console, so the console
// can be typed at and read back through a terminal model. In a remote call the caller is on
// pipes (standard input and output) and the pseudo-terminal is the controlling terminal; in a
// local call the pseudo-terminal is standard input and output.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/door_process.h"
#include "tests/e2e/terminal_screen.h"

// kRemoteOnSocket: the caller on a socket the door inherits as descriptor 3
// (VARORA_LINE=socket:3), standard input and output on the pseudo-terminal.
enum class CallKind { kRemote, kLocal, kRemoteOnSocket };

class ConsoleSession {
 public:
  ConsoleSession(const ScratchDoor& door, CallKind kind, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env = {},
                 int rows = TerminalScreen::kMostRows);
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  /// Keys on the local keyboard (bytes as a terminal sends them).
  void TypeLocal(std::string_view bytes);
  /// Keys from the caller (remote calls).
  void TypeCaller(std::string_view bytes);
  /// Reads output until the condition holds; false after the timeout.
  bool WaitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(15));
  /// Waits until the caller's screen (ANSI stripped) shows text after what was matched so far.
  bool WaitForCaller(const std::string& text);
  /// Waits for the run to end, the caller first hanging up when hang_up; the exit code, -1
  /// on a timeout or a signal.
  int WaitForExit(bool hang_up);
  /// Reads output for a while, for a key that must stand on its own.
  void Pause(std::chrono::milliseconds time) {
    WaitUntil([] { return false; }, time);
  }

  /// Stops reading the console, as a frozen terminal does (the caller is still read).
  void FreezeConsole() { console_frozen_ = true; }
  /// Makes the terminal rows high, as a sysop resizing the window does (SIGWINCH).
  void Resize(int rows);
  /// Sends the running program a signal.
  void Signal(int signal_number);
  /// Whether the console's terminal is back in its ordinary line mode (echo, line editing).
  bool ConsoleCooked() const;

  const TerminalScreen& console() const { return console_; }
  std::string CallerText() const { return StripAnsi(caller_); }
  const std::string& caller_bytes() const { return caller_; }

 private:
  /// Reads what the door wrote within the timeout; false when nothing came.
  bool Pump(int timeout_ms);

  CallKind kind_;
  pid_t pid_ = -1;
  int master_ = -1;
  bool console_open_ = true;  // until the program has let go of the terminal
  bool console_frozen_ = false;
  int to_caller_input_ = -1;
  int from_caller_output_ = -1;
  TerminalScreen console_;
  std::string caller_;
  std::size_t caller_matched_ = 0;
};

/*
 * Prints lines for the shell and asks a yes/no question on standard input. Text passes through one
 * filter that makes control bytes harmless and fits the PC's upper characters to the locale;
 * colour and separators are added only after it, so they survive. Output is flushed after each
 * write, which keeps standard output and standard error in order and shows a prompt before the
 * wait for a key.
 */
#include "toolkit/console/shell_terminal.h"

#include <pwd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>

#include "toolkit/console/console_screen.h"
#include "toolkit/run/run_environment.h"
#include "toolkit/text/cp437_table.h"
#include "toolkit/text/utf8.h"

namespace {

constexpr char kEscape = 27;

// Text from the sysop's files may hold any byte: none of them may move the terminal's cursor
// or start a sequence.
std::string Shown(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The cast matters: where char is signed, byte 0x82 would be negative, pass the test below 32
  // and come out as "?". In a locale that is not UTF-8, bytes from 128 up go out unchanged.
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127)
      out += '?';
    else if (byte >= 128 && ShellLocaleIsUtf8())
      AppendUtf8(out, cp437::kCodePoints[byte]);
    else
      out += c;
  }
  return out;
}

std::string_view ColourSequence(ShellColour colour) {
  switch (colour) {
    case ShellColour::kHeading:
      return "\x1b[1m";
    case ShellColour::kGood:
      return "\x1b[32m";
    case ShellColour::kWarning:
      return "\x1b[33m";
    case ShellColour::kProblem:
      return "\x1b[1;31m";
    case ShellColour::kPlain:
      break;
  }
  return {};
}

void WriteLine(std::FILE* stream, std::string_view text, ShellColour colour) {
  std::string line = Shown(text);
  std::string_view sequence = ColourSequence(colour);
  // The sequence is put on after Shown, which would turn its ESC into "?". The reset comes before
  // the line end, so the colour does not run into later lines.
  if (!sequence.empty() && stream == stdout && StandardOutputIsTerminal())
    line = std::string(sequence) + line + kEscape + "[0m";
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

}  // namespace

bool ShellLocaleIsUtf8() {
  return console::LocaleCharset() == console::Charset::kUtf8;
}

bool StandardInputIsTerminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

bool StandardOutputIsTerminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

void ShellWriteLn(std::string_view text, ShellColour colour) {
  WriteLine(stdout, text, colour);
}

void ShellWriteFields(std::initializer_list<std::string_view> fields) {
  std::string line;
  std::string_view separator;
  for (std::string_view field : fields) {
    line += separator;
    // A tab or line end inside a field has become "?" here, so a script can split the line at its
    // tabs.
    line += Shown(field);
    separator = "\t";
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

void ShellErrorLn(std::string_view text) {
  WriteLine(stderr, text, ShellColour::kPlain);
}

ShellAnswer ShellYesNo(std::string_view prompt) {
  std::string shown = Shown(prompt) + " ";
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  std::fflush(stdout);
  // One key at a time, not echoed, and Ctrl-C and Ctrl-\ as keys: the door ignores their
  // signals, so the terminal's line discipline would swallow them.
  termios saved{};
  // False when input is a pipe or file: keys are then read as they come, and there are no settings
  // to give back.
  bool raw = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (raw) {
    termios keys = saved;
    keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    raw = ::tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0;
  }
  // This answer stands when the read below meets the end of input or an error other than an
  // interrupting signal.
  ShellAnswer answer = ShellAnswer::kNo;
  std::string echo;
  for (;;) {
    char key = 0;
    ssize_t got = ::read(STDIN_FILENO, &key, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (key == 'Y' || key == 'y' || key == 'N' || key == 'n') {
      answer = key == 'Y' || key == 'y' ? ShellAnswer::kYes : ShellAnswer::kNo;
      // ECHO is off, so the key is shown by hand; clearing bit 0x20 makes it a capital: "y" 0x79
      // becomes "Y" 0x59.
      echo = std::string(1, static_cast<char>(key & ~0x20));
      break;
    }
    if (key == 3 || key == 28) {
      answer = ShellAnswer::kInterrupted;
      echo = key == 3 ? "^C" : "^\\";
      break;
    }
  }
  if (raw) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  echo += '\n';
  std::fwrite(echo.data(), 1, echo.size(), stdout);
  std::fflush(stdout);
  return answer;
}

std::string ShellUserName() {
  // The record belongs to the C library and a later lookup may overwrite it, so the name is
  // returned as a copy.
  if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_name && *user->pw_name)
    return user->pw_name;
  return "Sysop";
}

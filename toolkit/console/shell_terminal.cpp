#include "toolkit/console/shell_terminal.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "toolkit/console/console_screen.h"
#include "toolkit/text/cp437_table.h"
#include "toolkit/text/utf8.h"

namespace {

constexpr char kEscape = 27;

bool LocaleIsUtf8() {
  static const bool utf8 =
      console::CharsetFromLocale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                 std::getenv("LANG")) == console::Charset::kUtf8;
  return utf8;
}

// Text from the sysop's files may hold any byte: none of them may move the terminal's cursor
// or start a sequence.
std::string Shown(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127)
      out += '?';
    else if (byte >= 128 && LocaleIsUtf8())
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
  if (!sequence.empty() && stream == stdout && StandardOutputIsTerminal())
    line = std::string(sequence) + line + kEscape + "[0m";
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

}  // namespace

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

bool ShellYesNo(std::string_view prompt) {
  for (;;) {
    std::string shown = Shown(prompt) + " ";
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fflush(stdout);
    std::string answer;
    int c;
    while ((c = std::getchar()) != EOF && c != '\n')
      answer += static_cast<char>(c);
    if (c == EOF && answer.empty()) {
      std::fputc('\n', stdout);
      return false;
    }
    std::size_t first = answer.find_first_not_of(" \t\r");
    char key = first == std::string::npos ? '\0' : answer[first];
    if (key == 'Y' || key == 'y') return true;
    if (key == 'N' || key == 'n') return false;
  }
}

std::string ShellUserName() {
  if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_name && *user->pw_name)
    return user->pw_name;
  return "Sysop";
}

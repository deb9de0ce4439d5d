#include "door/shell/sysop_commands.h"

#include "door/check/door_check.h"
#include "door/shell/command_door_directory.h"
#include "door/shell/shell_list_update.h"
#include "door/shell/shell_report.h"
#include "toolkit/console/shell_terminal.h"
#include "toolkit/door_toolkit.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kUnsafeDirectory = 1;

enum class Command { kCheck, kUpdateLists };

struct Request {
  Command command = Command::kCheck;
  bool yes = false;
  std::string dir;  // empty: the door directory a call would use
};

[[noreturn]] void Usage(std::string_view complaint) {
  ShellErrorLn("varora: " + std::string(complaint));
  ShellErrorLn("usage: varora --check [DIR]");
  ShellErrorLn("       varora --update-lists [--yes] [DIR]");
  EndShellCommand(kUsageError);
}

Request ReadRequest(const std::vector<std::string>& arguments) {
  Request request;
  request.command = arguments[0] == "--check" ? Command::kCheck : Command::kUpdateLists;
  bool named = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--yes" && request.command == Command::kUpdateLists) {
      request.yes = true;
    } else if (argument.starts_with("-") || named || argument.empty()) {
      Usage("unexpected argument " + argument + " after " + arguments[0]);
    } else {
      request.dir = argument;
      named = true;
    }
  }
  return request;
}

}  // namespace

void RunSysopCommand() {
  const std::vector<std::string>& arguments = Program().arguments;
  if (!arguments.empty() && arguments[0] == "--report") ReportFromShell(arguments);
  if (arguments.empty() || (arguments[0] != "--check" && arguments[0] != "--update-lists")) return;
  Request request = ReadRequest(arguments);
  std::string unsafe = ChooseCommandDoorDirectory(request.dir);
  if (request.command == Command::kCheck) EndShellCommand(CheckDoorDirectory(unsafe));
  if (!unsafe.empty()) {
    ShellErrorLn("varora: " + unsafe);
    EndShellCommand(kUnsafeDirectory);
  }
  EndShellCommand(UpdateListsFromShell(request.yes));
}

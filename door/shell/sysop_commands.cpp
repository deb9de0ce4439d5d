#include "door/shell/sysop_commands.h"

#include "door/check/door_check.h"
#include "door/shell/pending_purchases.h"
#include "door/shell/shell_list_update.h"
#include "frame/door_directory.h"
#include "frame/door_settings.h"
#include "toolkit/console/shell_terminal.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/home_dir.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kPendingUsageError = 64;  // sysexits: a wrong command line
constexpr int kUnsafeDirectory = 1;

enum class Command { kCheck, kUpdateLists, kPending };

struct Request {
  Command command = Command::kCheck;
  bool yes = false;
  std::string dir;  // empty: the door directory a call would use
};

[[noreturn]] void Usage(std::string_view complaint, Command command) {
  ShellErrorLn("varora: " + std::string(complaint));
  ShellErrorLn("usage: varora --check [DIR]");
  ShellErrorLn("       varora --update-lists [--yes] [DIR]");
  ShellErrorLn("       varora --pending [DIR]");
  EndShellCommand(command == Command::kPending ? kPendingUsageError : kUsageError);
}

std::optional<Command> CommandNamed(const std::string& argument) {
  if (argument == "--check") return Command::kCheck;
  if (argument == "--update-lists") return Command::kUpdateLists;
  if (argument == "--pending") return Command::kPending;
  return std::nullopt;
}

Request ReadRequest(const std::vector<std::string>& arguments) {
  Request request;
  request.command = *CommandNamed(arguments[0]);
  bool named = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--yes" && request.command == Command::kUpdateLists) {
      request.yes = true;
    } else if (argument.starts_with("-") || named || argument.empty()) {
      Usage("unexpected argument " + argument + " after " + arguments[0], request.command);
    } else {
      request.dir = argument;
      named = true;
    }
  }
  return request;
}

}  // namespace

void RunSysopCommand() {
  const std::vector<std::string>& arguments = Program().Arguments;
  if (arguments.empty() || !CommandNamed(arguments[0])) return;
  Request request = ReadRequest(arguments);
  // A directory the sysop names is taken as named; the one found from the program's place
  // must not be a directory of programs.
  DoorSettings& settings = StartUpSettings();
  std::string unsafe;
  if (request.dir.empty()) {
    settings.DoorDir = WithTrailingSlash(Program().HomeDir);
    unsafe = UnsafeDoorDirectoryText();
  } else {
    settings.DoorDir = FindHomeDir(request.dir.c_str(), "", nullptr, CurrentDirectory());
  }
  if (request.command == Command::kCheck) EndShellCommand(CheckDoorDirectory(unsafe));
  if (request.command == Command::kPending) EndShellCommand(ListPendingPurchases());
  if (!unsafe.empty()) {
    ShellErrorLn("varora: " + unsafe);
    EndShellCommand(kUnsafeDirectory);
  }
  EndShellCommand(UpdateListsFromShell(request.yes));
}

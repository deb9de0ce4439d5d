/*
 * Picks out the sysop commands given on the command line, runs the one named and ends the run with
 * its status. RunSysopCommand checks the first argument, ReadRequest reads the rest according to
 * that command, and the door directory is chosen before the command starts. Without a leading "--"
 * argument it returns and the run goes on.
 */
#include "door/shell/sysop_commands.h"

#include <optional>

#include "door/check/door_check.h"
#include "door/shell/command_door_directory.h"
#include "door/shell/pending_purchases.h"
#include "door/shell/shell_list_update.h"
#include "door/shell/shell_report.h"
#include "toolkit/console/shell_terminal.h"
#include "toolkit/door_toolkit.h"

namespace {

enum class Command { kCheck, kUpdateLists, kPending };

struct Request {
  Command command = Command::kCheck;
  bool yes = false;
  std::string dir;  // empty: the door directory a call would use
};

[[noreturn]] void Usage(std::string_view complaint) {
  ShellErrorLn("varora: " + std::string(complaint));
  ShellErrorLn("usage: varora --check [DIR]");
  ShellErrorLn("       varora --update-lists [--yes] [DIR]");
  ShellErrorLn("       varora --pending [DIR]");
  EndShellCommand(ShellStatus::kUsage);
}

// --report is absent here because RunSysopCommand hands it to ReportFromShell, which does not
// return, before asking for a name.
std::optional<Command> CommandNamed(const std::string& argument) {
  if (argument == "--check") return Command::kCheck;
  if (argument == "--update-lists") return Command::kUpdateLists;
  if (argument == "--pending") return Command::kPending;
  return std::nullopt;
}

Request ReadRequest(const std::vector<std::string>& arguments) {
  Request request;
  // Dereferenced without a test: the caller must have checked that CommandNamed knows
  // arguments[0], as RunSysopCommand does.
  request.command = *CommandNamed(arguments[0]);
  bool named = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // After --check or --pending, --yes fails this test and ends in the usage error below, as it
    // starts with "-".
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
  if (arguments.empty() || !arguments[0].starts_with("--")) return;
  if (arguments[0] == "--report") ReportFromShell(arguments);
  if (!CommandNamed(arguments[0])) {
    // Taken for a node number, it would end a call that never was, with an error log.
    ShellErrorLn("varora: unknown option " + arguments[0] + " (varora --help lists them)");
    EndShellCommand(ShellStatus::kUsage);
  }
  Request request = ReadRequest(arguments);
  std::string unsafe = ChooseCommandDoorDirectory(request.dir);
  // Comes before the test of unsafe, since the check takes that text as its input instead of being
  // stopped by it.
  if (request.command == Command::kCheck) EndShellCommand(CheckDoorDirectory(unsafe));
  if (request.command == Command::kPending) EndShellCommand(ListPendingPurchases());
  if (!unsafe.empty()) {
    ShellErrorLn("varora: " + unsafe);
    EndShellCommand(ShellStatus::kConfiguration);
  }
  EndShellCommand(UpdateListsFromShell(request.yes));
}

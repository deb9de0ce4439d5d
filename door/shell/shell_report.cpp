/*
 * Turns the arguments after --report into one ledger report and ends the run. ReadRequest fills a
 * ReportRequest or ends the run through Usage; ReportFromShell then settles the door directory,
 * works out the dates and passes both to ReportLedger, whose result becomes the exit status.
 */
#include "door/shell/shell_report.h"

#include "door/report/ledger.h"
#include "door/report/ledger_report.h"
#include "door/shell/command_door_directory.h"
#include "toolkit/console/shell_terminal.h"
#include "toolkit/door_toolkit.h"

namespace {

struct ReportRequest {
  std::string dir;  // empty: the door directory a call would use
  std::optional<LedgerDay> since;
  LedgerForm form = LedgerForm::kText;
};

[[noreturn]] void Usage(std::string_view complaint) {
  ShellErrorLn("varora: " + std::string(complaint));
  ShellErrorLn("usage: varora --report [DIR] [--since MM-DD-YY] [--json]");
  EndShellCommand(ShellStatus::kUsage);
}

ReportRequest ReadRequest(const std::vector<std::string>& arguments) {
  ReportRequest request;
  bool named = false, json = false;
  // Starts at 1, as argument 0 is --report itself. A second --json or --since fails its own test
  // and falls through to the usage error, because it starts with "-".
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--json" && !json) {
      json = true;
      request.form = LedgerForm::kJson;
    } else if (argument == "--since" && !request.since) {
      // Tested before ++i reads the date: with "--report --since", i is 1 and the size 2, so
      // reading on would pass the end.
      if (i + 1 == arguments.size()) Usage("--since needs a date, as MM-DD-YY");
      request.since = ReadDoorDate(arguments[++i]);
      if (!request.since) Usage("--since takes a date as MM-DD-YY, not " + arguments[i]);
    } else if (argument.starts_with("-") || named || argument.empty()) {
      Usage("unexpected argument " + argument + " after --report");
    } else {
      request.dir = argument;
      named = true;
    }
  }
  return request;
}

}  // namespace

void ReportFromShell(const std::vector<std::string>& arguments) {
  ReportRequest request = ReadRequest(arguments);
  std::string unsafe = ChooseCommandDoorDirectory(request.dir);
  if (!unsafe.empty()) {
    ShellErrorLn("varora: " + unsafe);
    EndShellCommand(ShellStatus::kNoInput);
  }
  // Today as the door dates its register lines, read by the register's rule.
  std::optional<LedgerDay> today = ReadDoorDate(DateStr());
  LedgerDates dates{.today = today.value_or(0), .since = 0};
  dates.since = request.since.value_or(FirstOfMonth(dates.today));
  // The directory comes from Settings(), not from the request, whose dir may be empty.
  // ChooseCommandDoorDirectory must therefore run first.
  EndShellCommand(ReportLedger(Settings().door_dir, dates, request.form));
}

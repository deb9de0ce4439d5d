#pragma once
// varora --report [DIR] [--since MM-DD-YY] [--json] from the shell.

#include <string>
#include <vector>

/// Reads the arguments after --report, reports the ledger of the door directory they name
/// (or of the one a call would use) and ends the run with the report's exit status; 64
/// for arguments it cannot take.
[[noreturn]] void ReportFromShell(const std::vector<std::string>& arguments);

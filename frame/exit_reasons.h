#pragma once
// What the end of a run shows and logs for each exit code: one row per code, read by the
// exit hook for the error log and by HangUp for the caller's last screen.

#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "toolkit/run/exit_code.h"
#include "toolkit/run/run_timings.h"

/// Whether an end goes to the error log, and whether the sysop's screen shows it too.
enum class ErrorLogging { kNotLogged, kLogged, kLoggedAndShown };

/// What HangUp shows before it ends the run with 0: nothing, the notice (and the activity
/// log's closing lines), or the normal end's own steps.
enum class HangUpAction { kEndQuietly, kNotice, kOwnSteps };

/// Where a line of the notice goes. kUnused rows end the notice.
enum class NoticeReach { kUnused, kBlankLine, kSysopOnly, kBoth, kBothCentred };

struct NoticeLine {
  NoticeReach reach = NoticeReach::kUnused;
  int colour = 0;
  std::string_view text;
};

/// Texts may name {drop fault} (what is wrong with the drop file: the one named by /D:, or
/// the one the door looked for not found), {drop fault logged} (the same for the activity
/// log), {cwd} (the current directory), {bbs} (the board's name) and {door} (the door
/// directory); FilledIn puts them in.
struct ExitReason {
  ExitCode code;
  std::string_view text;  // the reason in the error log
  ErrorLogging error_log;
  HangUpAction hang_up;
  std::array<NoticeLine, 4> notice;  // after the cleared screen
  std::string_view log_marker;       // the activity log's last line, before its closing one
  std::string_view log_text;         // (no marker: the log is not closed)
  std::chrono::milliseconds RunTimings::*pause;  // after the notice (nullptr: none)
};

/// The row of code; nullptr for a code without one.
const ExitReason* FindExitReason(ExitCode code);
/// text with its names filled in.
std::string FilledIn(std::string_view text);
/// The reason in the error log; a code without a row is its number.
std::string ExitReasonText(ExitCode code);

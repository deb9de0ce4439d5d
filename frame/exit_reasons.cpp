/*
 * Holds the table that decides, for each listed exit code, what is logged, what the screens show
 * and how long the notice stays. The exit hook looks up the row with FindExitReason and passes it
 * on to the hang-up step, while ExitReasonText gives the error log its wording. Row texts are
 * constants with names in braces, and FilledIn replaces these from the call, the switches and the
 * settings only when a text is needed. The values are therefore those in force at the end of the
 * run.
 */
#include "frame/exit_reasons.h"

#include "frame/activity_log.h"
#include "frame/door_settings.h"
#include "toolkit/door_toolkit.h"

namespace {

using enum ErrorLogging;
using enum HangUpAction;
using enum NoticeReach;

// Differs from a default NoticeLine, whose reach is kUnused and prints nothing: this one puts out
// an empty line.
constexpr NoticeLine kBlank{kBlankLine, 0, ""};

// clang-format off
constexpr ExitReason kExitReasons[] = {
    {ExitCode::kNormal, "Normal Termination", kNotLogged, kOwnSteps, {}, "", "", nullptr},
    {ExitCode::kCarrierLost, "Carrier Lost", kLoggedAndShown, kNotice,
     {{{kSysopOnly, 7, "Carrier Lost..."}, kBlank}},
     log_marker::kCallEnded, "Carrier Lost.  User dropped carrier.", nullptr},
    {ExitCode::kEndedByBoard, "Call ended by the board", kLoggedAndShown, kNotice,
     {{{kSysopOnly, 7, "Call ended by the board..."}, kBlank}},
     log_marker::kCallEnded, "The board ended the call (SIGTERM).", nullptr},
    {ExitCode::kTimeLimit, "Time Limit Exceeded", kLoggedAndShown, kNotice,
     {{{kSysopOnly, 7, "Sorry, you have exceeded your Time Limit..."}, kBlank}},
     log_marker::kCallEnded, "Time Limit Exceeded.  User stayed too long.", nullptr},
    {ExitCode::kInactivity, "User Inactivity TimeOut", kLoggedAndShown, kNotice,
     {{{kSysopOnly, 7, "Inactivity TimeOut...."}, kBlank}},
     log_marker::kCallEnded, "Inactivity TimeOut.  User went to sleep.", nullptr},
    {ExitCode::kDropFileMissing, "{drop fault}.  Current DIR is {cwd}", kLoggedAndShown,
     kNotice, {{{kSysopOnly, 7, "{drop fault}.  Notify SysOp"}, kBlank}},
     log_marker::kError, "{drop fault logged}", &RunTimings::notice},
    {ExitCode::kExitInfoMissing, "EXITINFO.BBS not found.  Current DIR is {cwd}", kLoggedAndShown,
     kNotice, {{{kSysopOnly, 7, "EXITINFO.BBS not found.  Notify SysOp"}, kBlank}},
     log_marker::kError, "EXITINFO.BBS not found.", &RunTimings::notice},
    {ExitCode::kDirectoryError, "Directory Change/Read Error", kLoggedAndShown, kEndQuietly, {},
     "", "", nullptr},
    {ExitCode::kCtsTimeOut, "CTS TimeOut", kLoggedAndShown, kNotice,
     {{{kSysopOnly, 7, " Modem not transmitting........"}, kBlank}},
     log_marker::kLineStalled, "Modem not transmitting.", &RunTimings::notice},
    {ExitCode::kRaxitSemaphore, "Forced Exit via RAXIT Semaphore!", kLoggedAndShown, kNotice,
     {{{kBoth, 11, "Forced Exit by {bbs} Event..."}}},
     log_marker::kSemaphore, "RAXIT Semaphore has forced exit...", &RunTimings::notice},
    {ExitCode::kConfigurationMissing, "Cannot find Configuration file!  See Instructions.",
     kLogged, kNotice, {{{kBothCentred, 14, "Configuration file MISSING ... Notify SysOp!"}}},
     log_marker::kError, "VARORA.CFG is missing from {door}", &RunTimings::long_notice},
    // The log is not open yet when the node number is read.
    {ExitCode::kBadNodeNumber, "Node number missing or in wrong format on command line",
     kLogged, kNotice,
     {{{kBothCentred, 15, "*** ERROR *** ERROR *** ERROR ***"}, kBlank, kBlank,
       {kBothCentred, 14, "Node Number missing on Command Line"}}},
     "", "", &RunTimings::node_number_notice},
};
// clang-format on

// A drop file named by its path says what is wrong with it; the ones the door looks for
// itself are simply not found.
std::string FilledName(std::string_view name) {
  // A recorded fault goes before the general wording, which would otherwise hide what was wrong
  // with the named file.
  if (name == "drop fault" && !Call().drop_file_fault.empty()) return Call().drop_file_fault;
  if (name == "drop fault")
    return Switches().door_sys_switch ? "DOOR.SYS not found" : "DORINFO1.DEF not found";
  // The activity log's text is a full sentence, so the fault gets its full stop here.
  if (name == "drop fault logged" && !Call().drop_file_fault.empty())
    return Call().drop_file_fault + ".";
  // Unlike the screen text, this one names both drop files whatever the switch says.
  if (name == "drop fault logged") return "DORINFO1.DEF / DOOR.SYS not found.";
  if (name == "cwd") return CurrentDirectory();
  if (name == "bbs") return Call().bbs_name;
  if (name == "door") return Settings().door_dir;
  // An unknown name goes back with its braces, so a misspelt one in a row stays visible in the
  // output.
  return "{" + std::string(name) + "}";
}

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and the caller
// must not free it. Callers have to test for nullptr before they use the row.
const ExitReason* FindExitReason(ExitCode code) {
  for (const ExitReason& reason : kExitReasons)
    if (reason.code == code) return &reason;
  return nullptr;
}

std::string FilledIn(std::string_view text) {
  std::string filled;
  for (;;) {
    std::size_t open = text.find('{');
    // The search starts at the opening brace, so a stray closing brace before it is kept as plain
    // text. Without an opening brace, open is npos and this finds nothing either.
    std::size_t close = text.find('}', open);
    if (open == std::string_view::npos || close == std::string_view::npos) break;
    filled.append(text.substr(0, open));
    // In "VARORA.CFG is missing from {door}" open is 27 and close is 32, so the name is the 4
    // characters from 28. The value goes straight to filled and is not searched again, so braces
    // in a directory name do no harm.
    filled.append(FilledName(text.substr(open + 1, close - open - 1)));
    text.remove_prefix(close + 1);
  }
  // What is left has no complete pair of braces and is copied unchanged, an unclosed "{" included.
  filled.append(text);
  return filled;
}

std::string ExitReasonText(ExitCode code) {
  const ExitReason* reason = FindExitReason(code);
  return reason ? FilledIn(reason->text) : LongToStr(static_cast<int>(code));
}

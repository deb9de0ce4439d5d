#include "frame/termination.h"

#include <cerrno>

#include "frame/activity_log.h"
#include "frame/door_settings.h"
#include "frame/exit_reasons.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/run/version.h"

namespace {

std::string Stamp() {
  return DateStr() + "  " + TimeStr() + "   ";
}

std::string Rule(char c) {
  return log_marker::kStep + std::string(70, c) + " <*>";
}

// Whether the lines of an error-log entry are on the local console already.
enum class LocalCopy { kShown, kNotShown };

// The node's error log, opened only while one entry is written. The lines of an entry go
// to the file in one write, so a run that is killed leaves no half entry. A log that cannot
// be written (a read-only or full door directory) would leave the sysop no sign of what
// ended the run: the entry then goes to standard error, for the board's own log, and to
// the local console.
void WriteErrorLogEntry(const std::vector<std::string>& entry, LocalCopy local) {
  std::string name =
      Program().error_file_prefix + Settings().node_file_text + "." + Program().error_file_ext;
  std::string path = DoorFilePath(Settings().door_dir, name);
  std::string text;
  if (!FileExists(path)) {
    text += std::string(22, ' ') + kDoorTitle + " ERROR LOG for Node #" +
            Settings().node_number_text + "\r\n";
    text += log_marker::kStep + std::string(70, '=') + " <*>\r\n";
    text += " \r\n";
  }
  for (const std::string& line : entry)
    text += line + "\r\n";
  if (TryAppendFile(path, text)) return;
  std::string failure = log_marker::kWarning + name + " cannot be written (error " +
                        LongToStr(static_cast<int>(DosErrorNumber(errno))) + ")";
  WriteStandardError(failure + "\n");
  for (const std::string& line : entry)
    WriteStandardError(line + "\n");
  DoorWriteLocalLn(kBlack, kLightGrey, Blink::kOff, failure);
  if (local == LocalCopy::kNotShown)
    for (const std::string& line : entry)
      DoorWriteLocalLn(kBlack, kLightGrey, Blink::kOff, line);
}

// The file a failure was raised in, without its folders, and the line.
std::string SourcePlace(const CodeLocation& where) {
  std::string_view file = where.file;
  if (auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  return std::string(file) + ":" + std::to_string(where.line);
}

void RecordRuntimeError(const RuntimeErrorInfo& error) {
  std::string stamp = log_marker::kWarning + Stamp();
  DoorWriteLocalLn(kBlack, kLightGrey, Blink::kOff,
                   stamp + "Error : " + LongToStr(static_cast<int>(error.code)) + " at " +
                       HexWord(error.segment) + ":" + HexWord(error.offset));
  DoorWriteLocalLn(kBlack, kLightGrey, Blink::kOff, stamp + DosErrorLine(error.code));
  DoorWriteLocalLn(kBlack, kLightGrey, Blink::kOff, log_marker::kWarning + error.cause);
  WriteRuntimeErrorEntry(error);
}

// The last lines of the activity log; nothing is written to it afterwards.
void CloseLog(std::string_view marker, std::string_view reason) {
  DoorLog().Write(marker, reason);
  DoorLog().Write(log_marker::kStep, "Closing VaroRA Door and exiting...");
  DoorLog().Close();
}

// The notice of an end: the cleared screen, its lines, the activity log's last lines.
void ShowEndNotice(const ExitReason& reason) {
  DoorClearScreen();
  for (int i = 0; i < 4; ++i)
    DoorNewLine();
  for (const NoticeLine& line : reason.notice) {
    switch (line.reach) {
      case NoticeReach::kUnused:
        break;
      case NoticeReach::kBlankLine:
        DoorNewLine();
        break;
      case NoticeReach::kSysopOnly:
        DoorWriteLocalLn(kBlack, line.colour, Blink::kOff, FilledIn(line.text));
        break;
      case NoticeReach::kBoth:
        DoorWriteLn(kBlack, line.colour, Blink::kOff, FilledIn(line.text));
        break;
      case NoticeReach::kBothCentred:
        DoorWriteLn(kBlack, line.colour, Blink::kOff, CenterStr(FilledIn(line.text)));
        break;
    }
  }
  if (!reason.log_marker.empty()) CloseLog(reason.log_marker, FilledIn(reason.log_text));
  if (reason.pause) Delay(Timings().*reason.pause);
}

// What the caller and the sysop see last, as the row says; the run then ends with 0.
[[noreturn]] void HangUp(const ExitReason& reason) {
  switch (reason.hang_up) {
    case HangUpAction::kEndQuietly:
      break;
    case HangUpAction::kNotice:
      ShowEndNotice(reason);
      break;
    case HangUpAction::kOwnSteps:
      DoorNewLine();
      Delay(Timings().farewell_clear);
      DoorClearScreen();
      break;
  }
  EndRun(ExitCode::kNormal);
}

}  // namespace

void WriteRuntimeErrorEntry(const RuntimeErrorInfo& error) {
  DebugLog("Runtime error " + LongToStr(static_cast<int>(error.code)) + ": " + error.cause +
           (error.where.line != 0 ? " (" + SourcePlace(error.where) + ")" : ""));
  if (DoorLog().is_open()) DoorLog().Write(log_marker::kError, error.cause);
  std::string stamp = log_marker::kWarning + Stamp();
  // The first two lines are as boards and sysops' scripts have always read them; the third
  // names the file and the reason.
  WriteErrorLogEntry(
      {stamp + "Error : " + LongToStr(static_cast<int>(error.code)) + " (" +
           HexWord(error.segment) + ":" + HexWord(error.offset) + ")",
       stamp + DosErrorLine(error.code), log_marker::kWarning + error.cause, Rule('-')},
      LocalCopy::kShown);
  ClearErrorLocation();
}

void ReportEndOfRun() {
  DebugLog("Trapexit Begin");
  const RuntimeErrorInfo& error = PendingRuntimeError();
  if (error.pending) {
    RecordRuntimeError(error);
    return;  // the run ends with the error's number
  }
  ExitCode code = ExitCodeInForce();
  std::string stamp = log_marker::kWarning + Stamp();
  const ExitReason* row = FindExitReason(code);
  if (!row) {
    // A code without a row is logged by its number and kept.
    WriteErrorLogEntry({stamp + ExitReasonText(code), Rule('-')}, LocalCopy::kNotShown);
    return;
  }
  if (row->error_log != ErrorLogging::kNotLogged) {
    std::string reason = ExitReasonText(code);
    bool shown = row->error_log == ErrorLogging::kLoggedAndShown;
    if (shown) DoorWriteLocalLn(kBlack, kLightGrey, Blink::kOff, stamp + reason);
    WriteErrorLogEntry({stamp + reason, Rule('-')},
                       shown ? LocalCopy::kShown : LocalCopy::kNotShown);
  }
  HangUp(*row);
}

void EndOfCall(bool record_changed) {
  DoorClearScreen();
  for (int i = 0; i < 8; ++i)
    DoorNewLine();
  DoorWriteLn(
      kBlack, kLightCyan, Blink::kOff,
      CenterStr("Thanks " + ProperName(Call().user_first_name) + ", for using " + kDoorTitle));
  DoorLog().Write(log_marker::kStep, Call().user_name + " exited VaroRA Door at " + TimeStr());
  if (record_changed) {
    DoorLog().Write(log_marker::kStep, "ReWriting EXITINFO.BBS");
    DoorLog().Write(log_marker::kStep, "The record of " + Call().user_name + " has been UpDated.");
  }
  DoorLog().Close();
  Delay(Timings().farewell);
  Panel().status_line_on = false;
  UpdateStatusLine();
}

/*
 * Handles the ways a run ends. Trapexit first converts the exit record back, then either records a
 * pending runtime error or goes by the exit code: abnormal codes get an error-log entry before
 * HangUp shows the reason, closes the activity log where its case says so and ends the run.
 * EndOfCall is the separate farewell of a normal call and leaves ending the run to its caller.
 */
#include "door/termination.h"

#include "door/door_state.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/text_file.h"

namespace {

std::string Stamp() {
  return DateStr() + "  " + TimeStr() + "   ";
}

// The line is 79 characters long: 5 for the opening mark and its blanks, 70 of c, and 4 for the
// closing mark.
std::string Rule(char c) {
  return " <*> " + std::string(70, c) + " <*>";
}

// The node's error log, opened only while one entry is written. The lines of an entry go
// to the file in one write, so a run that is killed leaves no half entry.
void WriteErrorLogEntry(const std::vector<std::string>& entry) {
  std::string name = Toolkit.ErrorFilePrefix + Door.NodeFileText + "." + Toolkit.ErrorFileExt;
  std::string path = DoorFilePath(Door.DoorDir, name);
  // Must be asked before the file is opened for appending, which creates it; afterwards the title
  // lines would never be written.
  bool existed = FileExists(path);
  DoorFile file = DoorFile::Open(path, OpenMode::kAppend);
  TextWriter lines(file);
  if (!existed) {
    lines.WriteLine(std::string(22, ' ') + Door.DoorTitle + " ERROR LOG for Node #" +
                    Door.NodeNumberText);
    lines.WriteLine(" <*> " + std::string(70, '=') + " <*>");
    lines.WriteLine(" ");
  }
  for (const std::string& line : entry)
    lines.WriteLine(line);
  // Hands the collected lines to the file, so it has to come before Close.
  lines.Flush();
  file.Close();
}

// The stamp is taken once, so both lines of the entry, on the screen and in the log, carry the
// same time. The error's location is cleared last, after its segment and offset have been written
// out.
void RecordRuntimeError(const RuntimeErrorInfo& error) {
  std::string stamp = " <!> " + Stamp();
  std::string code = LongToStr(error.code);
  std::string text = ErrorCodeText(static_cast<std::int16_t>(error.code));
  DoorWriteLocalLn(
      0, 7, Blink::kOff,
      stamp + "Error : " + code + " at " + HexWord(error.segment) + ":" + HexWord(error.offset));
  DoorWriteLocalLn(0, 7, Blink::kOff, stamp + text);
  WriteErrorLogEntry({stamp + "Error : " + code + " (" + HexWord(error.segment) + ":" +
                          HexWord(error.offset) + ")",
                      stamp + text, Rule('-')});
  ClearErrorLocation();
}

void ClearWithGap() {
  DoorClearScreen();
  for (int i = 0; i < 4; ++i)
    DoorNewLine();
}

void LocalReason(std::string_view text) {
  DoorWriteLocalLn(0, 7, Blink::kOff, text);
  DoorNewLine();
}

// The last lines of the activity log; nothing is written to it afterwards.
void CloseLog(std::string_view marker, std::string_view reason) {
  Door.Log.Write(marker, reason);
  Door.Log.Write(" <*> ", "Closing VaroRA Door and exiting...");
  Door.Log.Close();
}

}  // namespace

void Trapexit() {
  DebugLog("Trapexit Begin");
  // Done ahead of the branches below, so the record is converted back after a runtime error as
  // well as after an ordinary exit.
  if (Toolkit.ExitInfoConverted) ConvertExitInfo(ConvertDirection::kAtEnd);
  const RuntimeErrorInfo& error = PendingRuntimeError();
  if (error.pending) {
    RecordRuntimeError(error);
    // A runtime error does not go on to HangUp: it gets no hang-up screen and no closing
    // activity-log lines.
    return;
  }
  int code = ExitCodeInForce();
  // These codes leave no entry in the error log. HangUp has cases for 0 and 10 but none for 255,
  // so with 255 it returns and the hook ends here.
  if (code == 0 || code == 10 || code == 255) {
    HangUp(code);
    return;
  }
  std::string stamp = " <!> " + Stamp();
  std::string reason = ExitReasonText(static_cast<std::int16_t>(code));
  // Codes 12 and 15 are outside this range: their reason goes to the error log, and HangUp shows a
  // screen of its own for them.
  if (code >= 1 && code <= 9) DoorWriteLocalLn(0, 7, Blink::kOff, stamp + reason);
  WriteErrorLogEntry({stamp + reason, Rule('-')});
  HangUp(code);
  // Reached when HangUp returned because the code is not in its table, such as 11; the codes it
  // knows end the run there.
  Delay(1000);
}

void HangUp(int code) {
  // Keeps the low byte, so 258 is handled as 2.
  code &= 0xFF;
  switch (code) {
    case 0:
      DoorNewLine();
      Delay(1000);
      DoorClearScreen();
      break;
    case 1:
      ClearWithGap();
      LocalReason("Carrier Lost...");
      CloseLog(" <-> ", "Carrier Lost.  User dropped carrier.");
      break;
    case 2:
      ClearWithGap();
      LocalReason("Sorry, you have exceeded your Time Limit...");
      CloseLog(" <-> ", "Time Limit Exceeded.  User stayed too long.");
      break;
    case 3:
      ClearWithGap();
      LocalReason("Inactivity TimeOut....");
      CloseLog(" <-> ", "Inactivity TimeOut.  User went to sleep.");
      break;
    case 4:
      ClearWithGap();
      LocalReason(Toolkit.DoorSysSwitch ? "DOOR.SYS not found.  Notify SysOp"
                                        : "DORINFO1.DEF not found.  Notify SysOp");
      CloseLog(" <E> ", "DORINFO1.DEF / DOOR.SYS not found.");
      Delay(1000);
      break;
    case 5:
      ClearWithGap();
      LocalReason("EXITINFO.BBS not found.  Notify SysOp");
      CloseLog(" <E> ", "EXITINFO.BBS not found.");
      Delay(1000);
      break;
    // Shows and logs nothing here: Trapexit has already written the reason on the local screen and
    // in the error log, so the run just ends.
    case 6:
      break;
    case 7:
      ClearWithGap();
      LocalReason(" Modem not transmitting........");
      CloseLog(" <M> ", "Modem not transmitting.");
      Delay(1000);
      break;
    case 8:
      ClearWithGap();
      DoorWrite(0, 11, Blink::kOff, "Forced Exit by " + Toolkit.BbsName + " Event...");
      DoorNewLine();
      CloseLog(" <S> ", "RAXIT Semaphore has forced exit...");
      Delay(1000);
      break;
    // Flushes the activity log but does not close it, and clears no screen.
    case 10:
      Door.Log.Write(" <-> ", "Return from HangUp procedure.");
      Door.Log.Flush();
      break;
    case 12:
      ClearWithGap();
      DoorWriteLn(0, 14, Blink::kOff, CenterStr("Configuration file MISSING ... Notify SysOp!"));
      CloseLog(" <E> ", "VARORA.CFG is missing from " + Door.DoorDir);
      Delay(2000);
      break;
    // Writes nothing to the activity log, unlike the other error screens; the record of this end
    // is the error-log entry made by Trapexit.
    case 15:
      ClearWithGap();
      DoorWriteLn(0, 15, Blink::kOff, CenterStr("*** ERROR *** ERROR *** ERROR ***"));
      DoorNewLine();
      DoorNewLine();
      DoorWriteLn(0, 14, Blink::kOff, CenterStr("Node Number missing on Command Line"));
      Delay(3000);
      break;
    default:
      // Returning here skips the EndRun below, so an unlisted code is left to the caller.
      return;
  }
  EndRun(0);
}

// record_changed merely decides whether the log mentions the rewritten record; the record itself
// is not written here.
void EndOfCall(bool record_changed) {
  DoorClearScreen();
  for (int i = 0; i < 8; ++i)
    DoorNewLine();
  DoorWriteLn(
      0, 11, Blink::kOff,
      CenterStr("Thanks " + ProperName(Toolkit.UserFirstName) + ", for using " + Door.DoorTitle));
  Door.Log.Write(" <*> ", Toolkit.UserName + " exited VaroRA Door at " + TimeStr());
  if (record_changed) {
    Door.Log.Write(" <*> ", "ReWriting EXITINFO.BBS");
    Door.Log.Write(" <*> ", "The record of " + Toolkit.UserName + " has been UpDated.");
  }
  Door.Log.Close();
  Delay(750);
  // Switched off before the update, so that UpdateStatusLine works with the new state.
  Toolkit.StatusLineOn = false;
  UpdateStatusLine();
}

#include "door/shell/shell_list_update.h"

#include "frame/activity_log.h"
#include "frame/configuration.h"
#include "frame/door_settings.h"
#include "frame/termination.h"
#include "listupdate/sid_database_update.h"
#include "sid/notice_boxes.h"
#include "toolkit/console/shell_terminal.h"
#include "toolkit/door_toolkit.h"

namespace {

constexpr int kSettingLines = 23;

void ShowLogLine(std::string_view line) {
  ShellWriteLn(line);
}

void OpenShellLog() {
  DoorLog().Open(DoorFilePath(Settings().door_dir, "VARO_SYS.LOG"));
  DoorLog().WriteRaw("");
  DoorLog().MirrorTo(ShowLogLine);
  DoorLog().Write(log_marker::kStep, Call().sysop_name +
                                         " updating the SID lists from the shell on " + DateStr() +
                                         " at " + TimeStr());
}

// The shell's terminal: the boxes' texts as lines, the answer typed (or given by --yes),
// and no pauses: nobody has to read a caller's screen before it changes.
class ShellScreen final : public UpdateScreen {
 public:
  explicit ShellScreen(bool yes) : yes_(yes) {}
  bool Confirm(std::string_view prompt) override {
    for (std::string_view line : CautionLines())
      ShellWriteLn(line);
    std::string question(TrimLeading(prompt));
    if (yes_) {
      ShellWriteLn(question + " Y (--yes)");
      confirmed_ = true;
    } else {
      ShellAnswer answer = ShellYesNo(question);
      if (answer == ShellAnswer::kInterrupted) {
        ShellErrorLn("varora: interrupted: nothing merged");
        EndShellCommand(ShellStatus::kInterrupted);
      }
      confirmed_ = answer == ShellAnswer::kYes;
    }
    // As with the menu key, an update answered N leaves no trace, not even in the log.
    if (confirmed_) OpenShellLog();
    return confirmed_;
  }
  void NoNewLists() override {
    for (std::string_view line : NoNewListsLines())
      ShellWriteLn(line);
  }
  void StartMerges() override {}
  void Heading(std::string_view text, int, bool) override {
    ShellWriteLn(text, ShellColour::kHeading);
  }
  void ListRefused(std::string_view refusal) override {
    ShellErrorLn("varora: " + std::string(refusal));
    list_refused_ = true;
  }
  void MergeDone() override {}
  bool confirmed() const { return confirmed_; }
  bool list_refused() const { return list_refused_; }

 private:
  bool yes_;
  bool confirmed_ = false;
  bool list_refused_ = false;
};

// A file failure is told on standard error and recorded in the error log, as a call records
// it; the exit status says what kind of failure it was.
void ShellRunEnd() {
  const RuntimeErrorInfo& error = PendingRuntimeError();
  if (!error.pending) return;
  ShellErrorLn("varora: the list update stopped: " + DosErrorLine(error.code) + " (error " +
               LongToStr(static_cast<int>(error.code)) + ", see " + Settings().door_dir + "VARRA" +
               Settings().node_file_text + ".ERR)");
  ShellErrorLn(log_marker::kWarning + error.cause);
  WriteRuntimeErrorEntry(error);
  EndShellCommand(ShellStatusFor(error.code, error.errno_value));
}

// The configuration read as a call reads it; a missing or wrong one ends the command.
void LoadShellConfiguration() {
  DoorSettings settings = Settings();
  int count = LoadConfiguration(settings, ExitInfoRecord());
  Settings.Set(settings);
  if (count == kSettingLines) return;
  if (count < 0) {
    ShellErrorLn("varora: VARORA.CFG is missing from " + Settings().door_dir);
    EndShellCommand(ShellStatus::kNoInput);
  }
  auto [count_text, rule_text] = WrongLineCountTexts(count);
  ShellErrorLn("varora: " + count_text + "  " + rule_text);
  ShellErrorLn("varora: varora --check " + Settings().door_dir + " numbers the lines that count");
  EndShellCommand(ShellStatus::kConfiguration);
}

}  // namespace

ShellStatus UpdateListsFromShell(bool yes) {
  if (!yes && !StandardInputIsTerminal()) {
    ShellErrorLn(
        "varora: --update-lists asks before it changes the lists, and standard input is not a "
        "terminal: run it on a terminal, or add --yes");
    return ShellStatus::kTryAgain;
  }
  // The node's files of a run from the shell: VARO_SYS.LOG, VARRASYS.ERR.
  DoorSettings settings = Settings();
  settings.node_number_text = "SYS";
  settings.node_file_text = "SYS";
  Settings.Set(settings);
  ProgramIdentity program = Program();
  program.error_file_prefix = kErrorLogPrefix;
  program.error_file_ext = kErrorLogExtension;
  Program.Set(program);
  Call.Update([](CallFacts& call) { call.sysop_name = ShellUserName(); });
  Hooks().exit_hook = ShellRunEnd;
  LoadShellConfiguration();

  ShellScreen screen(yes);
  UpdateSidDatabase(screen);
  if (DoorLog().is_open()) DoorLog().Close();
  if (!screen.confirmed()) return ShellStatus::kNotDone;
  return screen.list_refused() ? ShellStatus::kDataError : ShellStatus::kDone;
}

/*
 * Runs the whole directory check in order and turns its findings into an exit status.
 * CheckDoorDirectory passes one CheckReport through the sections, and each adds its items and
 * problems to it. The directory must be usable before the configuration is read, and the
 * configuration must be complete before the sections that depend on its values. A working copy of
 * the settings is filled first and then stored as the program's settings. A read failure that ends
 * the run early is reported by the exit hook instead of by Finish.
 */
#include "door/check/door_check.h"

#include "door/check/sections.h"
#include "frame/activity_log.h"
#include "frame/door_settings.h"
#include "toolkit/console/shell_terminal.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/directory_search.h"
#include "toolkit/os/path_state.h"
#include "toolkit/run/run_environment.h"
#include "toolkit/run/version.h"

namespace {

// Returns false only where nothing further could be read. A directory that is readable but not
// writable counts as a problem and still returns true, so the rest of the check goes on.
bool CheckDirectory(CheckReport& report, const std::string& dir) {
  report.Section("Door directory");
  PathState state = InspectPath(dir);
  report.Item("directory", dir + (state.writable ? " (writable)" : ""));
  if (state.kind != PathKind::kDirectory) {
    report.Problem(dir +
                   (state.kind == PathKind::kMissing ? " does not exist" : " is not a directory"));
    return false;
  }
  if (!state.readable) {
    report.Problem(dir + " cannot be read by this user");
    return false;
  }
  if (!state.writable)
    report.Problem(dir +
                   " cannot be written by this user: the door keeps its logs and rewrites "
                   "its lists there");
  return true;
}

void CheckSemaphoreDirectory(CheckReport& report, const DoorSettings& settings) {
  // With the RAXIT check off there is no directory to look at, and the report stays silent here.
  if (!settings.raxit_check) return;
  PathState state = InspectPath(settings.cfg_semaphore_path);
  if (state.kind != PathKind::kDirectory || !state.readable)
    report.Problem("The semaphore directory " + settings.cfg_semaphore_path +
                   " is not a directory this user can read: the RAXIT check finds nothing");
  else
    report.Item("semaphore directory", settings.cfg_semaphore_path + " (readable)");
}

// Who gets the hidden menu key U, by the drop file the board hands over.
void CheckSysop(CheckReport& report) {
  report.Section("The sysop (menu key U)");
  // A name from VARORA_SYSOP holds for every drop file, so the list by drop file type is left out
  // when it is set.
  if (const std::string& sysop = Environment().sysop; !sysop.empty()) {
    report.Item("every drop file", sysop + " (VARORA_SYSOP)");
    return;
  }
  report.Item("DORINFO1.DEF", "the name on its lines 2 and 3");
  report.Item("DOOR.SYS", "the name on its line 35 (the 52-line form); none in the 31-line form");
  report.Item("DOOR32.SYS", "none");
  report.Note(
      "Where the drop file names none, U gives every caller the sysop-only box: set "
      "VARORA_SYSOP, or run varora --update-lists.");
}

// The help files of the menu form: .ASC for every caller without ANSI, .ANS for the others.
void CheckHelpFiles(CheckReport& report, const DoorSettings& settings) {
  // Only menu mode 3 has the VAROHELP pair; modes 1 and 2 use VAR_HELP. VARO_ADD is looked at in
  // either case.
  std::string menu_help = settings.cfg_menu_mode == 3 ? "VAROHELP" : "VAR_HELP";
  for (const std::string& name : {menu_help, std::string("VARO_ADD")}) {
    bool ascii =
        InspectPath(DoorFilePath(settings.door_dir, name + ".ASC")).kind == PathKind::kFile;
    bool ansi = InspectPath(DoorFilePath(settings.door_dir, name + ".ANS")).kind == PathKind::kFile;
    report.Item("help " + name,
                std::string(ansi ? ".ANS" : "no .ANS") + ", " + (ascii ? ".ASC" : "no .ASC"));
    // A missing .ASC is a counted problem because it has no fallback, while a missing .ANS falls
    // back to the .ASC and earns a warning. With both missing, only the problem is told.
    if (!ascii)
      report.Problem(name + ".ASC is missing: callers without ANSI are told the file is missing");
    else if (!ansi)
      report.Warning(name + ".ANS is missing: ANSI callers get " + name + ".ASC");
  }
}

// The logs each node appends to (activity, debug, error log) and the shell's own: one this
// user cannot write makes every run that logs there fail at its first line.
void CheckLogFiles(CheckReport& report, const DoorSettings& settings) {
  // Compares in upper case, so "varo_07.log" and "Varra1.err" match, while "VARO_ADD.ASC" fails on
  // its ending.
  auto is_log = [](std::string_view name) {
    std::string upper = UpperStr(name);
    return ((upper.starts_with("VARO_") || upper.starts_with("DEBUG")) &&
            upper.ends_with(".LOG")) ||
           (upper.starts_with("VARRA") && upper.ends_with(".ERR"));
  };
  // Only logs that already exist are tested; a node without a log adds nothing to the report.
  for (const std::string& name : FindEntries(settings.door_dir, is_log)) {
    PathState state = InspectPath(DoorFilePath(settings.door_dir, name));
    if (state.kind == PathKind::kFile && !state.writable)
      report.Problem(name + " cannot be written by this user: a run that logs there fails");
  }
}

// A file failure while reading (a list that cannot be read to its end) is told, not hidden.
void CheckRunEnd() {
  const RuntimeErrorInfo& error = PendingRuntimeError();
  // With no error pending the hook does nothing, and the status from the report stands.
  if (!error.pending) return;
  ShellErrorLn("varora: the check stopped on a file that cannot be read (error " +
               std::to_string(static_cast<int>(error.code)) + ")");
  ShellErrorLn(log_marker::kWarning + error.cause);
  ClearErrorLocation();
  EndShellCommand(ShellStatusFor(error.code, error.errno_value));
}

}  // namespace

ShellStatus CheckDoorDirectory(const std::string& unsafe) {
  // Set before the first file is read, so that a failure in any section below is told.
  Hooks().exit_hook = CheckRunEnd;
  DoorSettings settings = Settings();
  CheckReport report;
  ShellWriteLn(kDoorTitle + ": the door directory as a call finds it");
  if (!unsafe.empty()) {
    report.Section("Door directory");
    // The reason arrives as a phrase, and its first letter is raised to make a sentence: "the
    // path" becomes "The path".
    report.Problem(UpperStr(unsafe.substr(0, 1)) + unsafe.substr(1));
    return report.Finish();
  }
  if (!CheckDirectory(report, settings.door_dir)) return report.Finish();
  bool configured = CheckConfiguration(report, settings);
  // Stores the loaded values for code that asks for the program's settings instead of taking the
  // copy. This has to come before the SID sections.
  Settings.Set(settings);
  for (SidKind kind : kSidKinds) {
    // Without a valid configuration it is unknown which kinds are offered, so both are checked;
    // otherwise a kind not offered is skipped.
    if (configured && !settings.Offers(kind)) continue;
    CheckSidKind(report, settings, kind);
    CheckPurchases(report, settings, kind);
  }
  // The sections below rest on configured paths and the menu mode, so they are left out when the
  // configuration failed. That failure is already counted.
  if (!configured) return report.Finish();
  CheckMessageBase(report, settings);
  CheckSysop(report);
  report.Section("Other files");
  CheckSemaphoreDirectory(report, settings);
  CheckHelpFiles(report, settings);
  CheckLogFiles(report, settings);
  return report.Finish();
}

/*
 * Takes one call from the start of the process to its end. Information requests and sysop commands
 * come first; then the door directory is checked, and the command line, board, caller's line and
 * configuration are read in turn. What they yield is shared through Program, Settings and
 * Switches, which RunDoor edits as local copies and publishes with Set. The opening screen, the
 * caller's unfinished purchases and the menu follow. Any step may end the run through EndRun, so
 * the order of the steps and of the Set calls decides what the exit path finds.
 */
#include "door/call_driver.h"

#include <cstdio>
#include <cstring>

#include "door/command_line.h"
#include "door/main_menu.h"
#include "door/shell/sysop_commands.h"
#include "door/sysop/sysop_chat.h"
#include "door/sysop/sysop_panel.h"
#include "frame/activity_log.h"
#include "frame/configuration.h"
#include "frame/door_directory.h"
#include "frame/door_settings.h"
#include "frame/termination.h"
#include "sid/purchase_finish.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/run/version.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: varora NODE [/A] [/B] [/C] [/D | /D:PATH] [/M] [/U] [/Z]\n"
    "\n"
    "SID redemption door for RemoteAccess-style boards. Start it from the board with the\n"
    "node number (1-999) and the drop files (DORINFO1.DEF or DOOR.SYS, and EXITINFO.BBS)\n"
    "in the current directory, or with /D:PATH naming the drop file.\n"
    "\n"
    "  /A  add the configured security level to the caller's, not raise it to that level\n"
    "  /B  buffered output: no wait for an empty output buffer, no RTS/CTS flow control\n"
    "  /C  check for online messages to this node every 5 seconds (with /M)\n"
    "  /D  read DOOR.SYS instead of DORINFO1.DEF\n"
    "  /D:PATH  read the drop file at PATH (DOOR32.SYS, DOOR.SYS or DORINFOx.DEF, any\n"
    "      letter case); its directory holds EXITINFO.BBS and what the door writes back\n"
    "  /M  multi-node: this node's online messages are NODE<node>.RA in the semaphore\n"
    "      directory (shown with /C)\n"
    "  /U  mark redeemed SIDs used but leave the caller's record unchanged\n"
    "  /Z  write the debug log DEBUG<node>.LOG in the door directory\n"
    "\n"
    "The door directory holds VARORA.CFG, the SID lists and the logs; it is VARORA_DIR\n"
    "when set, else the directory of the program. VARORA_LINE names the caller's line.\n"
    "\n"
    "  varora --check [DIR]                 check the door directory as a call would find it\n"
    "  varora --update-lists [--yes] [DIR]  merge the new vendor lists, as the menu key U does\n"
    "  varora --report [DIR] [--since MM-DD-YY] [--json]\n"
    "                                       the ledger: what sold, when the lists run out\n"
    "  varora --pending [DIR]               list the purchases not known to be complete\n"
    "  varora --help                        show this text\n"
    "  varora --version                     show the door's name and version\n";

// Asked for help or the version, the program answers on standard output and touches
// nothing else.
void AnswerInformationRequest(int argc, char** argv) {
  if (argc < 2) return;
  std::string text;
  // Only the first argument is looked at: "varora 5 --help" leaves text empty, and the run goes on
  // as a call.
  if (std::strcmp(argv[1], "--help") == 0) text = kUsage;
  if (std::strcmp(argv[1], "--version") == 0) text = kDoorTitle + "\n";
  if (text.empty()) return;
  std::fputs(text.c_str(), stdout);
  // Flushed here so that the text is out however EndRun ends the process.
  std::fflush(stdout);
  EndRun(ExitCode::kNormal);
}

// The caller's line (VARORA_LINE, the DOOR32.SYS socket or standard I/O) cannot be opened:
// the call ends with the notice the board's sysops have always seen.
[[noreturn]] void EndCallWithoutLine() {
  DoorClearScreen();
  for (int i = 0; i < 4; ++i)
    DoorNewLine();
  DoorWriteLn(kBlack, kYellow, Blink::kOff,
              CenterStr("<*!*>   FOSSIL Driver not detected   <*!*>"));
  // The log entry is written and the log closed before the wait, so the record is complete even if
  // the process is cut off while the notice stands.
  DoorLog().Write(log_marker::kNoLine, "FOSSIL Driver not active!  Exiting VaroRA Door.");
  DoorLog().Close();
  Delay(Timings().long_notice);
  EndRun(ExitCode::kNormal);
}

// Needs the node number in Settings, so it can run only after the command line has been read and
// published.
void OpeningScreen() {
  static constexpr std::string_view kCredits[] = {
      "VaroRA  -  SID redemption door for RemoteAccess-style boards",
      "Copyright (C) The VaroRA developers",
      "Redeem your Brightline SIDs for an upgrade of your account",
      "Native edition for Linux",
  };
  DoorClearScreen();
  DoorNewLine();
  DoorNewLine();
  for (std::size_t i = 0; i < std::size(kCredits); ++i) {
    // Sets the fourth credit apart from the first three with a blank line.
    if (i == 3) DoorNewLine();
    DoorWriteLn(kBlack, kLightGrey, Blink::kOff, CenterStr(kCredits[i]));
  }
  for (int i = 0; i < 3; ++i)
    DoorNewLine();
  DoorWriteLn(kBlack, kYellow, Blink::kOff, CenterStr("<*!*>    " + kDoorTitle + "    <*!*>"));
  DoorNewLine();
  DoorNewLine();
  DoorWriteLn(kBlack, kLightGreen, Blink::kOff,
              CenterStr("MultiLine Version, Line #" + Settings().node_number_text));
  DoorNewLine();
  DoorNewLine();
  DoorPause(14, "                          <*>   Hit <Enter> Key   <*>");
}

// MainMenu runs to its end before EndOfCall receives its result. The EndRun after it keeps the
// promise never to return, should EndOfCall come back.
[[noreturn]] void RunMenu(MenuForm form) {
  DoorLog().Write(log_marker::kStep, Call().user_name + " viewing Main Menu.");
  EndOfCall(MainMenu(form));
  EndRun(ExitCode::kNormal);
}

}  // namespace

void RunDoor(int argc, char** argv) {
  // Comes before the toolkit starts up, so asking for help needs neither a node number nor a drop
  // file.
  AnswerInformationRequest(argc, argv);
  ToolkitStartUp(argc, argv);
  RunSysopCommand();
  if (std::string unsafe = UnsafeDoorDirectoryText(); !unsafe.empty()) {
    // Before anything is written (the exit hook is not in place yet): the logs would land
    // among the programs.
    std::fputs(("varora: " + unsafe + "\n").c_str(), stderr);
    EndRun(ExitCode::kEnvironmentMissing);
  }
  // Each step sets what it has read before the next one, which may end the run: the exit
  // path reads the values as set.
  ProgramIdentity program = Program();
  // program, like settings and switches below, is a working copy: other code sees a change only
  // after Set.
  program.door_name = kDoorTitle;
  program.error_file_prefix = kErrorLogPrefix;
  program.error_file_ext = kErrorLogExtension;
  Program.Set(program);
  DoorSettings settings = Settings();
  settings.door_dir = WithTrailingSlash(program.home_dir);
  Settings.Set(settings);
  // Installed once the directory has passed its check and door_dir is published. An EndRun before
  // this point ends without the report, one after it runs the hook.
  Hooks().exit_hook = ReportEndOfRun;
  ToolkitSwitches switches = Switches();
  bool node_read = ReadCommandLine(program.arguments, settings, switches);
  // Published before the node number is judged, so a run ending with kBadNodeNumber still has the
  // switches from the command line in force.
  Switches.Set(switches);
  if (!node_read) EndRun(ExitCode::kBadNodeNumber);
  program.node_text = settings.node_file_text;
  Program.Set(program);
  Settings.Set(settings);
  switches.exit_info_switch = true;
  Switches.Set(switches);
  DetectBoardLayout();
  ReadCallFacts("1", "");
  OpenActivityLog();
  // The length 2 is needed because the key begins with a zero byte; without it the string would
  // end there and be empty.
  Hooks().hot_key_table[0] = HotKey{std::string("\0\x2E", 2), ChatHotKey};
  Hooks().hot_keys_on = true;
  // A local call skips OpenCallerLine altogether. The activity log is already open here, as
  // EndCallWithoutLine writes its entry there.
  if (!Call().local_mode && !OpenCallerLine()) EndCallWithoutLine();
  switches.keep_port_open = true;
  Panel().status_line_on = true;
  switches.inactivity_limit = Timings().inactivity_limit;
  Switches.Set(switches);
  // Its results come back in settings: raxit_check and the semaphore path are copied to switches
  // below, and the menu mode is read from Settings at the end, so the Set must follow directly.
  ReadConfiguration(settings, Caller().exit_info);
  Settings.Set(settings);
  // Line 20 of VARORA.CFG names the semaphore directory in place of RASEM.
  switches.raxit_check = settings.raxit_check;
  switches.semaphore_path = settings.cfg_semaphore_path;
  Switches.Set(switches);
  FillSysopPanel();
  OpeningScreen();
  FillSysopPanel();
  // Runs before the menu mode is looked at, so purchases are attended to even when the mode offers
  // no menu.
  FinishPurchasesOfCaller();
  // No case needs a break, since RunMenu and EndRun do not return. A mode other than 1, 2 or 3
  // ends the call normally without showing a menu.
  switch (Settings().cfg_menu_mode) {
    case 1:
      RunMenu(MenuForm::kOnly10);
    case 2:
      RunMenu(MenuForm::kOnly25);
    case 3:
      RunMenu(MenuForm::kBothKinds);
    default:
      EndRun(ExitCode::kNormal);
  }
}

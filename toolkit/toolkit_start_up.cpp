// The toolkit's start-up and its exit procedure, the drop files and the opening of the
// caller's line.
#include "toolkit/toolkit_start_up.h"

#include <string>
#include <utility>

#include "toolkit/board/call_facts.h"
#include "toolkit/board/caller_state.h"
#include "toolkit/board/drop_files.h"
#include "toolkit/os/carrier_signal.h"
#include "toolkit/os/current_directory.h"
#include "toolkit/os/failure_note.h"
#include "toolkit/os/home_dir.h"
#include "toolkit/run/debug_log.h"
#include "toolkit/run/program_identity.h"
#include "toolkit/run/run_end.h"
#include "toolkit/run/run_environment.h"
#include "toolkit/run/switches.h"
#include "toolkit/session/board_watch.h"
#include "toolkit/session/caller_session.h"
#include "toolkit/session/door_hooks.h"
#include "toolkit/session/status_panel.h"
#include "toolkit/text/text.h"

namespace {

// How long output may wait on a line that takes nothing once the run is ending: the board
// follows its SIGHUP with SIGKILL within seconds, and the exit hook's files come first.
constexpr std::chrono::seconds kExitStallTimeout{3};

std::string CurrentDir() {
  std::string dir = CurrentDirectory();
  return dir.empty() ? "/" : dir;
}

}  // namespace

void ResetToolkit() {
  Environment.Set(RunEnvironment());
  Program.Set(ProgramIdentity());
  Switches.Set(ToolkitSwitches());
  Call.Set(CallFacts());
  Caller() = CallerState();
  Session() = CallerSession();
  ResetStatusPanel();
  ResetBoardWatch();
  Hooks() = ToolkitHooks();
  console::SetMirror(true);
}

void ToolkitStartUp(int argc, char** argv) {
  ResetToolkit();
  Environment.Set(ReadEnvironment());
  const RunEnvironment& environment = Environment();
  ProgramIdentity program;
  for (int i = 1; i < argc; ++i)
    program.arguments.emplace_back(argv[i]);
  program.home_dir_named = !environment.door_dir.empty();
  program.home_dir = FindHomeDir(
      environment.door_dir.c_str(), argc > 0 ? argv[0] : "",
      environment.search_path ? environment.search_path->c_str() : nullptr, CurrentDir());
  Program.Set(std::move(program));
  ToolkitSwitches switches;
  switches.debug_log_on = environment.debug_log_on;
  switches.buffered_output = environment.buffered_output;
  if (std::string_view semaphores = environment.BoardVariable("RASEM"); !semaphores.empty())
    switches.semaphore_path = WithTrailingSlash(semaphores);
  Switches.Set(std::move(switches));
  SetFailureNotes(DebugLog);
  Session().clock = CallClock();
  InstallCarrierSignals();
  SetExitProcedure(ToolkitExitProcedure);
  AtRunEnd(CloseCallerSession);
}

void ToolkitExitProcedure() {
  if (Session().line) Session().line->SetStallTimeout(kExitStallTimeout);
  if (ConsoleInUse()) console::SetColour(kBlack, kLightGrey, Blink::kOff);
  if (Hooks().exit_hook) Hooks().exit_hook();
}

void ReadCallFacts(std::string_view node, std::string_view dir) {
  ReadDropFiles(node, dir);
  SetStatusPage(2, Call().bbs_name, "SysOp: " + Call().sysop_name);
  // The board type is known now: its directories decide whether posting can work.
  CheckBoardDirectories();
}

bool OpenCallerLine() {
  PrepareScreens();
  if (Call().local_mode) return true;
  const std::string& name = Environment().line;
  // VARORA_LINE wins over what a DOOR32.SYS says about the line.
  std::unique_ptr<Line> line;
  if (name.empty() && Call().drop_kind == DropFileKind::kDoor32Sys)
    line = OpenDoor32Line(Call().drop_socket);
  else
    line = OpenLine(name, Call().baud, !Switches().buffered_output);
  if (!line) return false;
  AttachCallerLine(std::move(line));
  return true;
}

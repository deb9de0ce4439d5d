// The toolkit's start-up and its exit procedure, and the opening of the caller's line.
#include <cstdlib>
#include <string>

#include "toolkit/caller/caller_session.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/carrier_signal.h"
#include "toolkit/os/failure_note.h"
#include "toolkit/os/home_dir.h"

namespace {

// How long output may wait on a line that takes nothing once the run is ending: the board
// follows its SIGHUP with SIGKILL within seconds, and the exit hook's files come first.
constexpr std::chrono::seconds kExitStallTimeout{3};

bool IsOn(const char* value) {
  return value && UpperStr(value) == "ON";
}

std::string CurrentDir() {
  std::string dir = CurrentDirectory();
  return dir.empty() ? "/" : dir;
}

}  // namespace

void ResetToolkit() {
  Toolkit = ToolkitState();
}

void ToolkitStartUp(int argc, char** argv) {
  ResetToolkit();
  for (int i = 1; i < argc; ++i)
    Toolkit.Arguments.emplace_back(argv[i]);
  const char* varora_dir = std::getenv("VARORA_DIR");
  Toolkit.HomeDirNamed = varora_dir && *varora_dir;
  Toolkit.HomeDir =
      FindHomeDir(varora_dir, argc > 0 ? argv[0] : "", std::getenv("PATH"), CurrentDir());
  Toolkit.DebugLogOn = IsOn(std::getenv("VARORA_DEBUG"));
  SetFailureNotes(DebugLog);
  Toolkit.BufferedOutput = IsOn(std::getenv("OUTBUFF"));
  if (const char* semaphores = std::getenv("RASEM"); semaphores && *semaphores)
    Toolkit.SemaphorePath = WithTrailingSlash(semaphores);
  Session().clock = CallClock();
  InstallCarrierSignals();
  SetExitProcedure(ToolkitExitProcedure);
  AtRunEnd(CloseCallerSession);
}

void ToolkitExitProcedure() {
  if (Session().line) Session().line->SetStallTimeout(kExitStallTimeout);
  if (ConsoleInUse()) console::SetColour(0, 7, Blink::kOff);
  if (Toolkit.Hooks.ExitHook) Toolkit.Hooks.ExitHook();
}

bool OpenComm() {
  PrepareScreens();
  if (Toolkit.LocalMode) return true;
  const char* name = std::getenv("VARORA_LINE");
  // VARORA_LINE wins over what a DOOR32.SYS says about the line.
  std::unique_ptr<Line> line;
  if ((!name || !*name) && Toolkit.DropKind == DropFileKind::kDoor32Sys)
    line = OpenDoor32Line(Toolkit.DropSocket);
  else
    line = OpenLine(name ? name : "", Toolkit.Baud, !Toolkit.BufferedOutput);
  if (!line) return false;
  AttachCallerLine(std::move(line));
  return true;
}

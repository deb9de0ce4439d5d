/*
 * Watches the semaphore directory during the call and checks the board's directories at the start.
 * BoardChecksTick limits how often RunBoardChecks runs; that looks for the exit semaphore first
 * and for an online message after it. The due time and the two once-only flags live in one
 * CheckState, which ResetBoardWatch puts back to its defaults. CheckBoardDirectories does not use
 * that state.
 */
#include "toolkit/session/board_watch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "toolkit/board/board_checks.h"
#include "toolkit/board/call_facts.h"
#include "toolkit/os/sys_calls.h"
#include "toolkit/run/debug_log.h"
#include "toolkit/run/program_identity.h"
#include "toolkit/run/run_end.h"
#include "toolkit/run/run_environment.h"
#include "toolkit/run/run_timings.h"
#include "toolkit/run/switches.h"
#include "toolkit/session/caller_output.h"

namespace {

// A directory needs read permission to be listed and execute permission to reach the files in it.
bool Enterable(const std::string& dir) {
  struct stat info {};
  return sys::Stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         sys::Access(dir.c_str(), R_OK | X_OK) == 0;
}

// The exit semaphore is RemoteAccess's: boards whose own directory is RA's.
bool RaxitApplies() {
  const char* variable = BoardDirectoryVariable(Call().board);
  // The null test must come first, and string_view compares the text where == on two pointers
  // would compare addresses.
  return variable && std::string_view(variable) == "RA";
}

struct CheckState {
  std::chrono::steady_clock::time_point next{};
  bool semaphore_dir_missing_logged = false;
  bool online_messages_off = false;
};

// The function-local static is built on first use, so it does not depend on the order in which
// other globals are set up.
CheckState& State() {
  static CheckState state;
  return state;
}

void ShowOnlineMessage(const std::vector<std::string>& lines) {
  // 0xC4 is the horizontal line character of the PC character set.
  std::string rule(kOnlineMessageWidth, '\xC4');
  DoorNewLine();
  DoorWriteLn(kBlack, kLightCyan, Blink::kOff, rule);
  for (const std::string& line : lines)
    DoorWriteLn(kBlack, kWhite, Blink::kOff, line);
  DoorWriteLn(kBlack, kLightCyan, Blink::kOff, rule);
}

void CheckOnlineMessage() {
  CheckState& state = State();
  if (state.online_messages_off) return;
  std::string path = OnlineMessagePath(Switches().semaphore_path, Program().node_text);
  if (path.empty()) return;
  std::vector<std::string> lines = ReadOnlineMessage(path);
  // The text is read before the file goes, and the file must go or the next check would show the
  // same message again. If removal fails, this message is still shown below, but it is the last
  // one until ResetBoardWatch.
  if (sys::Unlink(path.c_str()) != 0) {
    // Shown once, not every 5 seconds for the rest of the call.
    DebugLog("Online message " + path + " cannot be removed: online messages off");
    state.online_messages_off = true;
  }
  DebugLog("Online message shown from " + path);
  ShowOnlineMessage(lines);
}

}  // namespace

void ResetBoardWatch() {
  State() = CheckState();
}

void RunBoardChecks() {
  CheckState& state = State();
  // Without a semaphore path there is nowhere to look, so both checks are off.
  if (Switches().semaphore_path.empty()) return;
  if (!Enterable(Switches().semaphore_path)) {
    // A board that has not made its semaphore directory yet has not asked anything of us.
    if (!state.semaphore_dir_missing_logged)
      DebugLog("Semaphore directory " + Switches().semaphore_path + " cannot be read");
    // Remembered so that a missing directory is logged once and not at each check; the directory
    // is still tried again every time.
    state.semaphore_dir_missing_logged = true;
    return;
  }
  if (Switches().raxit_check && RaxitApplies() &&
      RaxitSemaphorePresent(Switches().semaphore_path, Program().node_text)) {
    DebugLog("RAXIT semaphore found in " + Switches().semaphore_path);
    EndRun(ExitCode::kRaxitSemaphore);
  }
  if (Switches().online_message_check && Switches().multi_node_switch) CheckOnlineMessage();
}

void BoardChecksTick() {
  CheckState& state = State();
  auto now = std::chrono::steady_clock::now();
  if (now < state.next) return;
  // Counted from now and not from the old due time, so a late tick is not followed by a burst of
  // checks. It is set before the checks, so a tick reached from within them is not due again at
  // once.
  state.next = now + Timings().board_watch_interval;
  RunBoardChecks();
}

void CheckBoardDirectories() {
  for (const char* variable : {"RASEM", "RA", "QUICK"}) {
    std::string dir(Environment().BoardVariable(variable));
    // An unset variable is no error; only a directory that is named but cannot be entered ends the
    // run.
    if (dir.empty() || Enterable(dir)) continue;
    DebugLog(std::string("Directory named by ") + variable + " cannot be entered: " + dir);
    EndRun(ExitCode::kDirectoryError);
  }
  if (MessagePostingAvailable()) return;
  // A null name means there is no variable to ask the sysop for, so the warning speaks of the
  // board instead.
  const char* variable = BoardDirectoryVariable(Call().board);
  std::string warning = variable ? std::string(variable) + " environment variable not set"
                                 : std::string("Message posting not supported on this board");
  DoorWriteLocalLn(kBlack, kYellow, Blink::kOff, warning + ": message posting is off.");
  DebugLog(warning + ": message posting off");
}

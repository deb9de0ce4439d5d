/*
 * Drives the checks a door makes on its board while it runs: a semaphore file that ends the run,
 * an online message shown to the caller and then removed, and the directories named by board
 * variables. The tests work in the fixture's semaphore directory and set call facts and switches
 * through Change before each check. Where a check must end the run, RunToEnd gives the exit code;
 * where it must not, a plain call that returns is the proof.
 */
#include "toolkit/session/board_watch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/door_process.h"
#include "tests/support/start_up_values.h"
#include "tests/toolkit/board/board_signals_test.h"
#include "tests/toolkit/line/line_test_peer.h"
#include "toolkit/board/board_checks.h"
#include "toolkit/run/run_environment.h"
#include "toolkit/session/caller_session.h"

namespace {

using BoardWatchTest = BoardSignalsTest;

TEST_F(BoardWatchTest, RaxitEndsTheRunOnRemoteAccessBoards) {
  struct Case {
    BoardType board;
    bool raxit_check;
    bool ends;
  };
  const Case cases[] = {
      {BoardType::kRemoteAccess2, true, true}, {BoardType::kRemoteAccess110, true, true},
      {BoardType::kUnknown, true, true},       {BoardType::kQuickBbs280, true, false},
      {BoardType::kSuperBbs117, true, false},  {BoardType::kRemoteAccess2, false, false},
  };
  // The part before the first dot is compared in upper case, so this name counts as RAXIT07
  // whatever its extension. The file is written once for all the cases, so the board type and the
  // switch alone decide the outcome.
  semaphores_.Write("Raxit07.Now", "");
  for (const Case& c : cases) {
    Change(Call, [&](CallFacts& call) { call.board = c.board; });
    Change(Switches, [&](ToolkitSwitches& value) { value.raxit_check = c.raxit_check; });
    if (c.ends) {
      EXPECT_EQ(RunToEnd([&] { RunBoardChecks(); }), 8) << static_cast<int>(c.board);
    } else {
      RunBoardChecks();  // returns
    }
  }
}

TEST_F(BoardWatchTest, SemaphoreAppearingIsSeenByTheNextTick) {
  EXPECT_EQ(RunToEnd([this] {
              BoardChecksTick();  // nothing there yet
              semaphores_.Write("RAXIT07.SEM", "");
              // The loop has no exit of its own: a tick has to end the run from inside. The 100 ms
              // wait lets time pass between ticks, so the file need not be seen by the very first
              // one.
              for (;;) {
                BoardChecksTick();
                ::poll(nullptr, 0, 100);
              }
            }),
            8);
}

TEST_F(BoardWatchTest, MissingSemaphoreDirectoryIsNoReasonToExit) {
  // Nothing makes this directory, so a search in it has to count as no semaphore and no message,
  // on a repeated check too.
  Change(Switches,
         [&](ToolkitSwitches& value) { value.semaphore_path = semaphores_.path() + "not-there/"; });
  Change(Switches, [&](ToolkitSwitches& value) { value.online_message_check = true; });
  Change(Switches, [&](ToolkitSwitches& value) { value.multi_node_switch = true; });
  RunBoardChecks();
  RunBoardChecks();
}

TEST_F(BoardWatchTest, OnlineMessageShownOnceAndRemoved) {
  // The Esc byte is erased on reading, which leaves [2J as plain text, and 0x1A ends the message,
  // so the bytes after it are not shown.
  semaphores_.Write("NODE7.RA",
                    "Sysop: system down\x1B[2J in 5 minutes\r\nSorry!\n\x1A"
                    "junk");
  EXPECT_EQ(ReadOnlineMessage(semaphores_.path() + "NODE7.RA"),
            (std::vector<std::string>{"Sysop: system down[2J in 5 minutes", "Sorry!"}));

  Change(Switches, [&](ToolkitSwitches& value) {
    value.online_message_check = false;
  });  // /C without /M and /M without /C test nothing
  Change(Switches, [&](ToolkitSwitches& value) { value.multi_node_switch = true; });
  RunBoardChecks();
  Change(Switches, [&](ToolkitSwitches& value) { value.online_message_check = true; });
  Change(Switches, [&](ToolkitSwitches& value) { value.multi_node_switch = false; });
  RunBoardChecks();
  EXPECT_TRUE(std::filesystem::exists(semaphores_.path() + "NODE7.RA"));

  // The session writes to one end of the pair and the test reads the caller's screen at the other.
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  StartTestCall(OpenSocketLine(ends[0]));
  LinePeer caller(ends[1]);
  Change(Switches, [&](ToolkitSwitches& value) { value.multi_node_switch = true; });
  RunBoardChecks();
  EXPECT_FALSE(std::filesystem::exists(semaphores_.path() + "NODE7.RA"));
  RunBoardChecks();  // shown once only
  // The rule is 79 wide, one short of a full line: after column 80 the CR LF expected below would
  // be dropped.
  std::string rule(79, '\xC4');
  std::string screen = StripAnsi(caller.Read(4096, 200));
  AttachCallerLine(nullptr);
  EXPECT_NE(
      screen.find(rule + "\r\nSysop: system down[2J in 5 minutes\r\nSorry!\r\n" + rule + "\r\n"),
      std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("junk"), std::string::npos);
}

TEST_F(BoardWatchTest, BoardDirectoriesMustBeEnterable) {
  auto set = [](const char* variable, std::string dir) {
    Change(Environment, [&](RunEnvironment& e) { e.board_variables[variable] = std::move(dir); });
  };
  // Each variable is tried with a missing directory and then with a plain file, which exists but
  // cannot be entered.
  for (const char* variable : {"RASEM", "RA", "QUICK"}) {
    set(variable, semaphores_.path() + "gone");
    EXPECT_EQ(RunToEnd([&] { CheckBoardDirectories(); }), 6) << variable;
    set(variable, semaphores_.path() + "file");
    semaphores_.Write("file", "");
    EXPECT_EQ(RunToEnd([&] { CheckBoardDirectories(); }), 6) << variable;
    // Clears the bad value, so the next variable's exit code can only come from its own directory.
    Environment.Set(RunEnvironment());
  }
  for (const char* variable : {"RASEM", "RA", "QUICK"})
    set(variable, semaphores_.path());
  CheckBoardDirectories();  // returns: every directory named exists
}

}  // namespace

#include "toolkit/board/board_checks.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <string>

#include "tests/e2e/door_process.h"
#include "tests/fresh_run.h"
#include "tests/support/scratch_dir.h"
#include "tests/toolkit/line/line_test_peer.h"
#include "toolkit/caller/caller_session.h"
#include "toolkit/door_toolkit.h"

namespace {

class BoardChecksTest : public FreshRunTest {
 protected:
  void SetUp() override {
    FreshRunTest::SetUp();
    for (const char* name : {"RASEM", "RA", "QUICK"})
      ::unsetenv(name);
    Toolkit.SemaphorePath = semaphores_.path();
    Toolkit.NodeText = "07";
    Toolkit.Board = BoardType::kRemoteAccess2;
    Toolkit.RaxitCheck = true;
  }
  void TearDown() override {
    for (const char* name : {"RASEM", "RA", "QUICK"})
      ::unsetenv(name);
    FreshRunTest::TearDown();
  }

  ScratchDir semaphores_;
};

TEST_F(BoardChecksTest, RaxitSemaphoreNames) {
  struct Case {
    const char* file;
    bool found;
  };
  const Case cases[] = {
      {"RAXIT07.SEM", true}, {"raxit07.sem", true},   {"RaXit07", true},    {"RAXIT07.", true},
      {"RAXIT07.A.B", true}, {"RAXIT070.SEM", false}, {"RAXIT7.SEM", true}, {"XRAXIT07", false},
      {"RAXIT", false},      {"RAXITALL", false},     {"RAXIT007", false},  {"raxit7", true},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write(c.file, "");
    EXPECT_EQ(RaxitSemaphorePresent(dir.path(), "07"), c.found) << c.file;
  }
  EXPECT_FALSE(RaxitSemaphorePresent(semaphores_.path() + "none/", "07"));
}

TEST_F(BoardChecksTest, RaxitEndsTheRunOnRemoteAccessBoards) {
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
  semaphores_.Write("Raxit07.Now", "");
  for (const Case& c : cases) {
    Toolkit.Board = c.board;
    Toolkit.RaxitCheck = c.raxit_check;
    if (c.ends) {
      EXPECT_EQ(RunToEnd([&] { RunBoardChecks(); }), 8) << static_cast<int>(c.board);
    } else {
      RunBoardChecks();  // returns
    }
  }
}

TEST_F(BoardChecksTest, SemaphoreAppearingIsSeenByTheNextTick) {
  EXPECT_EQ(RunToEnd([this] {
              BoardChecksTick();  // nothing there yet
              semaphores_.Write("RAXIT07.SEM", "");
              for (;;) {
                BoardChecksTick();
                ::poll(nullptr, 0, 100);
              }
            }),
            8);
}

TEST_F(BoardChecksTest, MissingSemaphoreDirectoryIsNoReasonToExit) {
  Toolkit.SemaphorePath = semaphores_.path() + "not-there/";
  Toolkit.OnlineMessageCheck = true;
  Toolkit.MultiNodeSwitch = true;
  RunBoardChecks();
  RunBoardChecks();
}

TEST_F(BoardChecksTest, OnlineMessageFileOfTheNode) {
  struct Case {
    const char* file;
    bool found;
  };
  const Case cases[] = {
      {"NODE7.RA", true},   {"node07.ra", true},  {"Node007.Ra", true}, {"NODE17.RA", false},
      {"NODE70.RA", false}, {"NODE7.RAX", false}, {"NODE.RA", false},   {"NODEX7.RA", false},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write(c.file, "hi");
    EXPECT_EQ(OnlineMessagePath(dir.path(), "07") == dir.path() + c.file, c.found) << c.file;
  }
}

TEST_F(BoardChecksTest, OnlineMessageShownOnceAndRemoved) {
  semaphores_.Write("NODE7.RA",
                    "Sysop: system down\x1B[2J in 5 minutes\r\nSorry!\n\x1A"
                    "junk");
  EXPECT_EQ(ReadOnlineMessage(semaphores_.path() + "NODE7.RA"),
            (std::vector<std::string>{"Sysop: system down[2J in 5 minutes", "Sorry!"}));

  Toolkit.OnlineMessageCheck = false;  // /C without /M and /M without /C test nothing
  Toolkit.MultiNodeSwitch = true;
  RunBoardChecks();
  Toolkit.OnlineMessageCheck = true;
  Toolkit.MultiNodeSwitch = false;
  RunBoardChecks();
  EXPECT_TRUE(std::filesystem::exists(semaphores_.path() + "NODE7.RA"));

  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  StartTestCall(OpenSocketLine(ends[0]));
  LinePeer caller(ends[1]);
  Toolkit.MultiNodeSwitch = true;
  RunBoardChecks();
  EXPECT_FALSE(std::filesystem::exists(semaphores_.path() + "NODE7.RA"));
  RunBoardChecks();  // shown once only
  std::string rule(79, '\xC4');
  std::string screen = StripAnsi(caller.Read(4096, 200));
  AttachCallerLine(nullptr);
  EXPECT_NE(
      screen.find(rule + "\r\nSysop: system down[2J in 5 minutes\r\nSorry!\r\n" + rule + "\r\n"),
      std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("junk"), std::string::npos);
}

TEST_F(BoardChecksTest, LongOnlineMessageIsCut) {
  std::string text;
  for (int i = 0; i < 100; ++i)
    text += std::string(200, 'x') + "\r\n";
  semaphores_.Write("NODE7.RA", text);
  std::vector<std::string> lines = ReadOnlineMessage(semaphores_.path() + "NODE7.RA");
  EXPECT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.front(), std::string(79, 'x'));
}

TEST_F(BoardChecksTest, BoardDirectoriesMustBeEnterable) {
  for (const char* variable : {"RASEM", "RA", "QUICK"}) {
    ::setenv(variable, (semaphores_.path() + "gone").c_str(), 1);
    EXPECT_EQ(RunToEnd([&] { CheckBoardDirectories(); }), 6) << variable;
    ::setenv(variable, (semaphores_.path() + "file").c_str(), 1);
    semaphores_.Write("file", "");
    EXPECT_EQ(RunToEnd([&] { CheckBoardDirectories(); }), 6) << variable;
    ::unsetenv(variable);
  }
}

TEST_F(BoardChecksTest, PostingNeedsTheBoardsOwnDirectory) {
  struct Case {
    BoardType board;
    const char* set;  // the variable set to an existing directory, or nothing
    bool posting;
  };
  const Case cases[] = {
      {BoardType::kRemoteAccess2, "RA", true},     {BoardType::kRemoteAccess2, "QUICK", false},
      {BoardType::kRemoteAccess110, "RA", true},   {BoardType::kUnknown, "RA", true},
      {BoardType::kQuickBbs275, "QUICK", true},    {BoardType::kQuickBbs276, "QUICK", true},
      {BoardType::kQuickBbs280, "QUICK", true},    {BoardType::kQuickBbs280, "RA", false},
      {BoardType::kQuickBbs280, nullptr, false},   {BoardType::kSuperBbs117, "RA", false},
      {BoardType::kRemoteAccess2, nullptr, false},
  };
  for (const Case& c : cases) {
    ::unsetenv("RA");
    ::unsetenv("QUICK");
    if (c.set) ::setenv(c.set, semaphores_.path().c_str(), 1);
    Toolkit.Board = c.board;
    CheckBoardDirectories();  // never ends the run here: every directory named exists
    EXPECT_EQ(MessagePostingAvailable(), c.posting)
        << static_cast<int>(c.board) << " " << (c.set ? c.set : "-");
  }
}

}  // namespace

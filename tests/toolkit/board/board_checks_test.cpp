/*
 * Checks which semaphore and message files are found for node 07, how a long online message is
 * cut, and when messages can be posted. Each file name is tried alone in a directory of its own,
 * so the result depends on that name only.
 */
#include "toolkit/board/board_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/start_up_values.h"
#include "tests/toolkit/board/board_signals_test.h"
#include "toolkit/run/run_environment.h"

namespace {

using BoardChecksTest = BoardSignalsTest;

TEST_F(BoardChecksTest, RaxitSemaphoreNames) {
  struct Case {
    const char* file;
    bool found;
  };
  // Case does not matter, nor does what follows the first dot. The number may be written 7 or 07,
  // but not 007, and has to be there.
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
  // A directory that does not exist counts as holding no semaphore.
  EXPECT_FALSE(RaxitSemaphorePresent(semaphores_.path() + "none/", "07"));
}

TEST_F(BoardChecksTest, OnlineMessageFileOfTheNode) {
  struct Case {
    const char* file;
    bool found;
  };
  // Here 007 is accepted as well, but the extension has to be exactly RA.
  const Case cases[] = {
      {"NODE7.RA", true},   {"node07.ra", true},  {"Node007.Ra", true}, {"NODE17.RA", false},
      {"NODE70.RA", false}, {"NODE7.RAX", false}, {"NODE.RA", false},   {"NODEX7.RA", false},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write(c.file, "hi");
    // The path must carry the name as spelled on disk; where nothing is to be found, any other
    // result passes.
    EXPECT_EQ(OnlineMessagePath(dir.path(), "07") == dir.path() + c.file, c.found) << c.file;
  }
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
    // Starts each case without the variable that the one before it set.
    Environment.Set(RunEnvironment());
    if (c.set)
      Change(Environment,
             [&](RunEnvironment& e) { e.board_variables[c.set] = semaphores_.path(); });
    Change(Call, [&](CallFacts& call) { call.board = c.board; });
    EXPECT_EQ(MessagePostingAvailable(), c.posting)
        << static_cast<int>(c.board) << " " << (c.set ? c.set : "-");
  }
}

}  // namespace

#pragma once
// A call on node 07 of a RemoteAccess 2.00 board whose semaphore directory is a scratch one,
// with none of the board's directory variables set.

#include <stdlib.h>

#include "tests/fresh_run.h"
#include "tests/support/scratch_dir.h"
#include "toolkit/door_toolkit.h"

class BoardSignalsTest : public FreshRunTest {
 protected:
  void SetUp() override {
    FreshRunTest::SetUp();
    UnsetBoardVariables();
    StartUpSwitches().SemaphorePath = semaphores_.path();
    StartUpProgram().NodeText = "07";
    Call.Board = BoardType::kRemoteAccess2;
    StartUpSwitches().RaxitCheck = true;
  }
  void TearDown() override {
    UnsetBoardVariables();
    FreshRunTest::TearDown();
  }
  static void UnsetBoardVariables() {
    for (const char* name : {"RASEM", "RA", "QUICK"})
      ::unsetenv(name);
  }

  ScratchDir semaphores_;
};

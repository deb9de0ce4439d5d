#pragma once
// A call on node 07 of a RemoteAccess 2.00 board whose semaphore directory is a scratch one,
// with none of the board's directory variables set.

#include "tests/fresh_run.h"
#include "tests/support/scratch_dir.h"
#include "toolkit/door_toolkit.h"

class BoardSignalsTest : public FreshRunTest {
 protected:
  void SetUp() override {
    FreshRunTest::SetUp();
    StartUpSwitches().SemaphorePath = semaphores_.path();
    StartUpProgram().NodeText = "07";
    Call.Board = BoardType::kRemoteAccess2;
    StartUpSwitches().RaxitCheck = true;
  }
  ScratchDir semaphores_;
};

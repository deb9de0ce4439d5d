#pragma once
// A call on node 07 of a RemoteAccess 2.00 board whose semaphore directory is a scratch one,
// with none of the board's directory variables set.

#include "tests/fresh_run.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/start_up_values.h"
#include "toolkit/door_toolkit.h"

class BoardSignalsTest : public FreshRunTest {
 protected:
  void SetUp() override {
    FreshRunTest::SetUp();
    Change(Switches, [&](ToolkitSwitches& value) { value.semaphore_path = semaphores_.path(); });
    Change(Program, [&](ProgramIdentity& value) { value.node_text = "07"; });
    Change(Call, [&](CallFacts& call) { call.board = BoardType::kRemoteAccess2; });
    Change(Switches, [&](ToolkitSwitches& value) { value.raxit_check = true; });
  }
  ScratchDir semaphores_;
};

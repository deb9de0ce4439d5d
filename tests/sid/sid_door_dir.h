#pragma once
// A scratch door directory for the SID file tests: the settings of a fresh run name it as the
// door directory and the activity log is open in it.

#include <gtest/gtest.h>

#include <string>

#include "tests/fresh_run.h"
#include "tests/support/scratch_dir.h"

class SidDoorDirTest : public FreshRunTest, protected ScratchDir {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::string dir_ = path();  // the door directory, ends in "/"
};

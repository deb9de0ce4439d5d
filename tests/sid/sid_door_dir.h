#pragma once
// A scratch door directory for the SID file tests: the settings of a fresh run name it as the
// door directory and the activity log is open in it.

#include <gtest/gtest.h>

#include <string>

#include "tests/fresh_run.h"

class SidDoorDirTest : public FreshRunTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void Write(const std::string& name, const std::string& contents) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

  std::string dir_;  // ends in "/"
};

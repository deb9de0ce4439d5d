#pragma once
// A test that starts from the state of a fresh run and leaves it so for the next test: the
// toolkit's state and the door's settings as a new process has them.

#include <gtest/gtest.h>

#include "frame/door_settings.h"
#include "toolkit/door_toolkit.h"

class FreshRunTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

 private:
  static void Reset() {
    ResetToolkit();
    Settings.Set(DoorSettings{});
  }
};

/*
 * Points both the settings and the activity log of a fresh run at the scratch directory, and
 * closes the log before the base fixture tears down.
 */
#include "tests/sid/sid_door_dir.h"
#include "tests/support/start_up_values.h"

#include "frame/activity_log.h"
#include "frame/door_settings.h"
#include "toolkit/door_toolkit.h"

void SidDoorDirTest::SetUp() {
  FreshRunTest::SetUp();
  Change(Settings, [&](DoorSettings& value) { value.door_dir = dir_; });
  DoorLog().Open(dir_ + "VARO_001.LOG");
  Change(Call, [&](CallFacts& call) { call.user_name = "PAT CALLER"; });
}

void SidDoorDirTest::TearDown() {
  DoorLog().Close();
  FreshRunTest::TearDown();
}

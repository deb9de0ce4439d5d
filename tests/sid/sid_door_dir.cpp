#include "tests/sid/sid_door_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sid/activity_log.h"
#include "sid/door_settings.h"
#include "toolkit/door_toolkit.h"

void SidDoorDirTest::SetUp() {
  FreshRunTest::SetUp();
  char pattern[] = "/tmp/varora-sid-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  dir_ = std::string(pattern) + "/";
  StartUpSettings().DoorDir = dir_;
  DoorLog().Open(dir_ + "VARO_001.LOG");
  Toolkit.UserName = "PAT CALLER";
}

void SidDoorDirTest::TearDown() {
  DoorLog().Close();
  std::filesystem::remove_all(dir_);
  FreshRunTest::TearDown();
}

void SidDoorDirTest::Write(const std::string& name, const std::string& contents) const {
  std::ofstream(dir_ + name, std::ios::binary | std::ios::trunc) << contents;
}

std::string SidDoorDirTest::Read(const std::string& name) const {
  std::ifstream in(dir_ + name, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

bool SidDoorDirTest::Exists(const std::string& name) const {
  return std::filesystem::exists(dir_ + name);
}

#pragma once
// The demo's door files (demo/: the configuration, lists, vendor lists and help files) in
// a scratch door directory.

#include <filesystem>
#include <string>

#include "tests/e2e/door_process.h"

inline void CopyDemoFiles(const ScratchDoor& door) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(std::string(VARORA_SOURCE_DIR) + "/demo"))
    if (entry.is_regular_file() &&
        entry.path().filename().string().find('.') != std::string::npos &&
        entry.path().extension() != ".cpp" && entry.path().extension() != ".h" &&
        entry.path().extension() != ".sh")
      fs::copy_file(entry.path(), door.door_dir() + entry.path().filename().string());
}

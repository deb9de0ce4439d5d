#pragma once
// A directory of the fuzz target's own for the files it writes each run, under the
// temporary directory and named for the process, so that targets run side by side.

#include <unistd.h>

#include <filesystem>
#include <string>

inline const std::string& FuzzScratchDir() {
  static const std::string dir = [] {
    auto path =
        std::filesystem::temp_directory_path() / ("varora-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path.string() + "/";
  }();
  return dir;
}

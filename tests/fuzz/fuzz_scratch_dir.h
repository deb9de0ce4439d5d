#pragma once
// A directory of the fuzz target's own for the files it writes each run, under the
// temporary directory and named for the process, so that targets run side by side; it is
// removed when the target exits.

#include <unistd.h>

#include <filesystem>
#include <string>

inline const std::string& FuzzScratchDir() {
  struct ScratchDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("varora-fuzz-" + std::to_string(::getpid()));
    std::string name = (std::filesystem::create_directories(path), path.string() + "/");
    ~ScratchDir() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const ScratchDir dir;
  return dir.name;
}

/*
 * Makes a directory with a unique name on construction and removes it on destruction, so the files
 * last as long as the object. Write replaces a file's whole contents.
 */
#pragma once
// A scratch directory for a test, removed with everything in it, also when a test has
// taken away its write permission.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/varora-test-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    path_ = std::string(pattern) + "/";
  }
  ~ScratchDir() {
    std::error_code ignored;
    // Write permission comes back first, because entries cannot be removed from a directory
    // without it. The error code keeps the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the directory while the other object still uses it.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }  // ends in "/"

  void Write(const std::string& name, const std::string& contents) const {
    std::ofstream out(path_ + name, std::ios::binary | std::ios::trunc);
    out << contents;
  }
  // A file that cannot be opened reads as an empty string.
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ + name, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path_ + name); }

 private:
  std::string path_;
};

/*
 * Ties the directory's life to the object and lets tests write, read and look for files in it by
 * name. The stored path ends in a slash, so names are simply appended.
 */
#pragma once
// A fresh directory under /tmp for one test, removed with everything in it afterwards.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class ScratchDir {
 public:
  ScratchDir() {
    // A writable array, because mkdtemp puts the final name into it.
    char pattern[] = "/tmp/varora-test-XXXXXX";
    path_ = std::string(::mkdtemp(pattern)) + "/";
  }
  ~ScratchDir() {
    std::error_code ignored;
    // The error_code form does not throw on a failed removal, which matters in a destructor.
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  /// Ends in "/".
  const std::string& path() const { return path_; }
  void Write(const std::string& name, const std::string& contents) const {
    // Binary mode keeps CR LF as given, and the temporary stream closes the file when the
    // statement ends.
    std::ofstream(path_ + name, std::ios::binary) << contents;
  }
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

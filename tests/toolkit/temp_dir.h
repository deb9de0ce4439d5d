/*
 * The constructor makes a uniquely named directory under /tmp and the destructor deletes its tree;
 * Write and Read take names relative to it.
 */
#pragma once
// A scratch directory for a unit test, removed with everything in it.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

class TempDir {
 public:
  TempDir() {
    // mkdtemp fills in the X's in place, so this has to be a writable array.
    char pattern[] = "/tmp/varora-unit-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    path_ = std::string(pattern) + "/";
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  // A copy's destructor would delete the directory under the other object.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }  // ends in "/"

  void Write(const std::string& name, const std::string& contents) const {
    std::ofstream out(path_ + name, std::ios::binary | std::ios::trunc);
    out << contents;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ + name, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
  }

 private:
  std::string path_;
};

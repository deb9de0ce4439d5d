#pragma once
// What a path names and what this user may do with it, asked without opening anything.

#include <string>

enum class PathKind { kMissing, kFile, kDirectory, kOther };

struct PathState {
  PathKind kind = PathKind::kMissing;
  bool readable = false;  // read, or for a directory list and enter
  bool writable = false;  // write, or for a directory create and remove names in it
};

PathState InspectPath(const std::string& path);

#pragma once
// A file rewritten in full through a scratch file beside it, so that the file is always
// either the old one or the new one, whatever ends the run in between.

#include <string>
#include <string_view>

#include "toolkit/os/code_location.h"
#include "toolkit/os/dos_file.h"

class ReplacementFile {
 public:
  /// Creates scratch (a fixed name, for files replaced under a lock), removing one left
  /// behind first, with the target's mode when the target exists.
  ReplacementFile(std::string target, std::string scratch,
                  CodeLocation where = CodeLocation::Here());
  /// Creates a scratch file beside the target, target + ".$$$" and eight random letters, a
  /// name no other account can guess or plant beforehand (for directories others may
  /// write, and files several processes may replace at once), with the target's mode when
  /// the target exists.
  explicit ReplacementFile(std::string target, CodeLocation where = CodeLocation::Here());
  /// A replacement not committed (the run ended on the way) leaves the target as it was
  /// and removes the scratch file.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  DoorFile& file() { return file_; }
  /// Flushes the scratch file to the disk, closes it, renames it over the target in one
  /// step and flushes the directory. Until then the target is untouched.
  void Commit(CodeLocation where = CodeLocation::Here());

 private:
  void KeepMode();

  std::string target_;
  std::string scratch_;
  DoorFile file_;
  bool committed_ = false;
};

/// Writes contents to path through a scratch file of an unpredictable name beside it.
void ReplaceFile(const std::string& path, std::string_view contents,
                 CodeLocation where = CodeLocation::Here());

#pragma once
// The node's activity log VARO_<node>.LOG in the door directory: one whole line per event,
// a five-character marker first, CR LF at the end.

#include <string>
#include <string_view>

#include "toolkit/os/dos_file.h"

class ActivityLog {
 public:
  /// Opens the log for appending, creating it with its title lines when missing.
  void Open(const std::string& path);
  /// Appends one line: marker (" <*> " and the like) and text, CR LF.
  void Write(std::string_view marker, std::string_view text);
  /// Appends a line as it stands (the empty separator line, the title lines).
  void WriteRaw(std::string_view line);
  /// Hands the lines to the system.
  void Flush();
  /// Flushes and closes; nothing is written afterwards.
  void Close();
  bool is_open() const { return file_.is_open(); }
  /// From now on each line also goes to mirror, without its line end.
  void MirrorTo(void (*mirror)(std::string_view line)) { mirror_ = mirror; }

 private:
  DoorFile file_;
  void (*mirror_)(std::string_view line) = nullptr;
  std::string pending_;
};

/// The node's log for this run.
ActivityLog& DoorLog();
/// Opens VARO_<NodeFileText>.LOG as DoorLog() and writes the call's first lines.
void OpenActivityLog();

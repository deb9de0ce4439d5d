#pragma once
// DOS text files. Lines the door writes end in CR LF. Lines it reads end at CR LF, at CR or
// at a bare LF; Ctrl-Z or the end of the file ends the file. Reads and writes go in large
// blocks.

#include <cstddef>
#include <string>
#include <string_view>

#include "toolkit/os/dos_file.h"

class TextReader {
 public:
  explicit TextReader(DoorFile& file) : file_(&file) {}
  /// Lines of a text already in memory, by the same rules.
  explicit TextReader(std::string_view text) : buffer_(text), ended_(true) {}
  /// The next line without its line end, cut to its first keep characters (the rest of a
  /// longer line is skipped). False at the end of the file.
  bool ReadLine(std::string& line, std::size_t keep = std::string::npos);

 private:
  bool Fill();
  DoorFile* file_ = nullptr;
  std::string buffer_;
  std::size_t position_ = 0;
  bool ended_ = false;
  bool pending_cr_ = false;
};

class TextWriter {
 public:
  explicit TextWriter(DoorFile& file) : file_(file) {}
  /// Appends line + CR LF; the buffer goes to the file in blocks.
  void WriteLine(std::string_view line);
  /// Hands everything buffered to the file.
  void Flush();

 private:
  DoorFile& file_;
  std::string buffer_;
};

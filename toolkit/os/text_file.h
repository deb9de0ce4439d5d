#pragma once
// DOS text files. Lines the door writes end in CR LF. Lines it reads end at CR LF, at CR or
// at a bare LF; the end of the file ends the text, and so does a Ctrl-Z as the text's
// reader takes it. Reads and writes go in large blocks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/os/dos_file.h"

/// What a Ctrl-Z in a text means.
enum class CtrlZ {
  kEndsText,  // settings and drop files
  // Lists: only the DOS end-of-file mark ends the text, a Ctrl-Z followed by nothing but
  // Ctrl-Z, CR, LF and NUL bytes; any other Ctrl-Z is a byte of its line.
  kEndOfFileMark,
};

class TextReader {
 public:
  explicit TextReader(DoorFile& file, CtrlZ ctrl_z = CtrlZ::kEndsText)
      : file_(&file), ctrl_z_(ctrl_z) {}
  /// Lines of a text already in memory, by the same rules.
  explicit TextReader(std::string_view text) : buffer_(text), ended_(true) {}
  /// The next line without its line end, cut to its first keep characters (the rest of a
  /// longer line is skipped). False at the end of the file.
  bool ReadLine(std::string& line, std::size_t keep = std::string::npos);

  // For readers with quick ways of their own through lines they recognise (the SID lists);
  // anything else they leave to ReadLine.
  /// The bytes read and not yet taken; valid until the next call that reads.
  std::string_view Unread() const { return std::string_view(buffer_).substr(position_); }
  /// Takes the first count bytes of Unread().
  void Take(std::size_t count) { position_ += count; }
  /// Reads more behind the unread bytes; false when the file has no more.
  bool ReadMore();
  /// Where the first unread byte stands in the file.
  std::uint64_t Offset() const { return buffer_start_ + position_; }

 private:
  // Whether the Ctrl-Z at the read position ends the text.
  bool CtrlZEndsText();
  DoorFile* file_ = nullptr;
  CtrlZ ctrl_z_ = CtrlZ::kEndsText;
  std::string buffer_;
  std::uint64_t buffer_start_ = 0;  // where buffer_ begins in the file
  std::size_t position_ = 0;
  bool ended_ = false;
  std::uint64_t text_at_ = 0;  // a byte of text behind the last Ctrl-Z looked at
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

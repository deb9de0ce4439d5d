#include "toolkit/text_file.h"

namespace {

constexpr std::size_t kBlockSize = 1 << 16;
constexpr char kCtrlZ = 26;

}  // namespace

bool TextReader::Fill() {
  if (ended_) return false;
  buffer_.erase(0, position_);
  position_ = 0;
  std::size_t old_size = buffer_.size();
  buffer_.resize(old_size + kBlockSize);
  std::size_t got = file_->Read(buffer_.data() + old_size, kBlockSize);
  buffer_.resize(old_size + got);
  if (got == 0) ended_ = true;
  return got > 0;
}

bool TextReader::ReadLine(std::string& line, std::size_t keep) {
  line.clear();
  bool any = false;
  for (;;) {
    if (position_ >= buffer_.size() && !Fill()) return any;
    if (pending_cr_) {
      pending_cr_ = false;
      if (buffer_[position_] == '\n') ++position_;
      continue;
    }
    char c = buffer_[position_];
    if (c == kCtrlZ) {
      ended_ = true;
      buffer_.clear();
      position_ = 0;
      return any;
    }
    // Scan a run of ordinary characters in one go.
    std::size_t end = buffer_.find_first_of(std::string_view("\r\n\x1a", 3), position_);
    if (end == std::string::npos) end = buffer_.size();
    if (end > position_) {
      any = true;
      if (line.size() < keep) {
        std::size_t take = std::min(end - position_, keep - line.size());
        line.append(buffer_, position_, take);
      }
      position_ = end;
      continue;
    }
    if (c == '\r') {
      ++position_;
      pending_cr_ = true;
      return true;
    }
    if (c == '\n') {
      ++position_;
      return true;
    }
  }
}

void TextWriter::WriteLine(std::string_view line) {
  buffer_.append(line);
  buffer_.append("\r\n");
  if (buffer_.size() >= kBlockSize) Flush();
}

void TextWriter::Flush() {
  if (buffer_.empty()) return;
  file_.Write(buffer_);
  buffer_.clear();
}

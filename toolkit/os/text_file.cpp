#include "toolkit/os/text_file.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kBlockSize = 1 << 16;
constexpr char kCtrlZ = 26;

// CR, LF or Ctrl-Z. One compare for an ordinary byte: find_first_of would test each byte
// against the set with a call of its own.
bool IsLineBreak(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte <= kCtrlZ && (c == '\r' || c == '\n' || c == kCtrlZ);
}

// Whether one of the eight bytes is a control byte (below 27).
bool HasControlByte(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  return ((word - kOnes * (kCtrlZ + 1)) & ~word & kHighBits) != 0;
}

// Eight bytes at a time while none of them is a control byte.
const char* NextLineBreak(const char* p, const char* end) {
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (HasControlByte(word)) break;
    p += 8;
  }
  while (p < end && !IsLineBreak(*p))
    ++p;
  return p;
}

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
  // Most lines lie whole in the buffer, ordinary bytes ended by CR LF, CR or LF: taken in
  // one scan. Anything else (a line across blocks, Ctrl-Z, control bytes) goes the long way.
  if (!pending_cr_) {
    const char* data = buffer_.data();
    const char* begin = data + position_;
    const char* end = data + buffer_.size();
    const char* p = NextLineBreak(begin, end);
    if (p < end && (*p == '\n' || (*p == '\r' && p + 1 < end))) {
      line.assign(begin, std::min(static_cast<std::size_t>(p - begin), keep));
      if (*p == '\r' && p[1] == '\n') ++p;
      position_ = static_cast<std::size_t>(p + 1 - data);
      return true;
    }
  }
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
    auto end = static_cast<std::size_t>(
        NextLineBreak(buffer_.data() + position_, buffer_.data() + buffer_.size()) -
        buffer_.data());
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
      // The LF of a CR LF is taken now when it is at hand, so the next line can take the
      // short way; otherwise it is skipped once the next block is in.
      if (position_ < buffer_.size())
        position_ += buffer_[position_] == '\n';
      else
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

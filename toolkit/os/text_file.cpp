#include "toolkit/os/text_file.h"

#include <algorithm>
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

bool TextReader::ReadMore() {
  if (ended_) return false;
  buffer_start_ += position_;
  buffer_.erase(0, position_);
  position_ = 0;
  std::size_t old_size = buffer_.size();
  buffer_.resize(old_size + kBlockSize);
  std::size_t got = file_->Read(buffer_.data() + old_size, kBlockSize);
  buffer_.resize(old_size + got);
  if (got == 0) ended_ = true;
  return got > 0;
}

namespace {

bool IsEndOfFileByte(char c) {
  return c == kCtrlZ || c == '\r' || c == '\n' || c == '\0';
}

}  // namespace

bool TextReader::CtrlZEndsText() {
  if (ctrl_z_ == CtrlZ::kEndsText) return true;
  // The first byte of text found behind a Ctrl-Z is remembered: every Ctrl-Z before it is
  // a byte of its line, so a run of them costs its length, not its square.
  if (text_at_ > Offset()) return false;
  std::string_view unread = Unread();
  if (auto text = std::find_if_not(unread.begin(), unread.end(), IsEndOfFileByte);
      text != unread.end()) {
    text_at_ = Offset() + static_cast<std::uint64_t>(text - unread.begin());
    return false;
  }
  if (!file_) return true;
  // The rest of the file is looked at without being taken from the reader: the bytes stay
  // the text's when one of them is not an end-of-file byte.
  char block[4096];
  for (std::uint64_t offset = buffer_start_ + buffer_.size(), size = file_->Size();
       offset < size;) {
    std::size_t length =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block, size - offset));
    file_->ReadAt(block, length, offset);
    const char* end = block + length;
    if (const char* text = std::find_if_not(static_cast<const char*>(block), end, IsEndOfFileByte);
        text != end) {
      text_at_ = offset + static_cast<std::uint64_t>(text - block);
      return false;
    }
    offset += length;
  }
  return true;
}

bool TextReader::ReadLine(std::string& line, std::size_t keep) {
  // Most lines lie whole in the buffer, ordinary bytes ended by CR LF, CR or LF: taken in
  // one scan. Anything else (a line across blocks, Ctrl-Z, control bytes) goes the long way.
  {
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
    if (position_ >= buffer_.size() && !ReadMore()) return any;
    char c = buffer_[position_];
    if (c == kCtrlZ && CtrlZEndsText()) {
      ended_ = true;
      buffer_start_ += buffer_.size();
      buffer_.clear();
      position_ = 0;
      return any;
    }
    // Scan a run of ordinary characters in one go; a Ctrl-Z that does not end the text is
    // one of them.
    auto end = static_cast<std::size_t>(
        NextLineBreak(buffer_.data() + position_ + (c == kCtrlZ), buffer_.data() + buffer_.size()) -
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
    ++position_;
    // The LF of a CR LF may stand at the start of the next block.
    if (c == '\r' && (position_ < buffer_.size() || ReadMore()) && buffer_[position_] == '\n')
      ++position_;
    return true;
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

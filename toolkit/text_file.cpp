#include "toolkit/text_file.h"

#include <bit>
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

// Slack behind the copy buffers lets a short line move as one 8-byte copy.
constexpr std::size_t kCopySlack = 16;

// The lines CopyLines keeps, gathered into blocks.
class LineSink {
 public:
  LineSink(DoorFile& file, std::optional<std::string_view> skip)
      : file_(file), skip_(skip), buffer_(kBlockSize + kCopySlack, '\0'), out_(buffer_.data()) {}

  // readable_past_end: the eight bytes from line on may be read.
  void Put(const char* line, std::size_t size, bool readable_past_end) {
    // The first byte tells most lines from the one left out without a compare call.
    if (skip_ && size == skip_->size() && (size == 0 || *line == skip_->front()) &&
        std::string_view(line, size) == *skip_)
      return;
    if (size > kBlockSize / 2 || used_ + size + 2 > kBlockSize) {
      PutLong(line, size);
      return;
    }
    if (readable_past_end && size <= 8)
      std::memcpy(out_ + used_, line, 8);
    else
      std::memcpy(out_ + used_, line, size);
    used_ += size;
    out_[used_] = '\r';
    out_[used_ + 1] = '\n';
    used_ += 2;
  }

  // Lines already in their written form, CR LF included.
  void PutWritten(const char* data, std::size_t size) {
    if (used_ + size > kBlockSize) {
      Flush();
      if (size > kBlockSize / 2) {
        file_.Write(std::string_view(data, size));
        return;
      }
    }
    std::memcpy(out_ + used_, data, size);
    used_ += size;
  }

  void Flush() {
    if (used_ > 0) file_.Write(std::string_view(out_, used_));
    used_ = 0;
  }

 private:
  void PutLong(const char* line, std::size_t size) {
    Flush();
    if (size + 2 > kBlockSize) {
      file_.Write(std::string_view(line, size));
      file_.Write("\r\n");
      return;
    }
    std::memcpy(out_, line, size);
    out_[size] = '\r';
    out_[size + 1] = '\n';
    used_ = size + 2;
  }

  DoorFile& file_;
  std::optional<std::string_view> skip_;
  std::string buffer_;
  char* out_;
  std::size_t used_ = 0;
};

// A list the door wrote is lines of seven characters and CR LF: eight of each nine bytes
// are one word, checked at once, and runs of such lines are copied whole. Returns where
// the first other line starts; lines equal to skip (a seven-character one) are left out.
const char* CopyWrittenRecords(const char* p, const char* end,
                               std::optional<std::uint64_t> skip_word, LineSink& sink) {
  constexpr std::uint64_t kTopByte = 0xFF00000000000000u;
  constexpr std::uint64_t kCrInTopByte = std::uint64_t{'\r'} << 56;
  const char* run = p;
  while (end - p >= 9) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if ((word & kTopByte) != kCrInTopByte || p[8] != '\n' || HasControlByte(word | kTopByte)) break;
    if (skip_word && word == *skip_word) {
      sink.PutWritten(run, static_cast<std::size_t>(p - run));
      run = p + 9;
    }
    p += 9;
  }
  sink.PutWritten(run, static_cast<std::size_t>(p - run));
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

void CopyLines(DoorFile& from, DoorFile& to, std::size_t keep,
               std::optional<std::string_view> skip) {
  std::string in(kBlockSize + kCopySlack, '\0');
  LineSink sink(to, skip);
  // The word form of a written line equal to skip, for the quick way through written lists.
  bool records = std::endian::native == std::endian::little && keep == 7;
  std::optional<std::uint64_t> skip_word;
  if (records && skip && skip->size() == 7) {
    std::uint64_t word = std::uint64_t{'\r'} << 56;
    std::memcpy(&word, skip->data(), 7);
    skip_word = word;
  }
  std::string carried;   // a line begun in an earlier block, cut to keep
  bool in_line = false;  // carried holds the start of the current line
  bool skip_lf = false;  // the last block ended in CR
  auto carry = [&](const char* p, const char* q) {
    if (carried.size() < keep)
      carried.append(p, std::min(static_cast<std::size_t>(q - p), keep - carried.size()));
    in_line = true;
  };
  bool ended = false;
  while (!ended) {
    std::size_t got = from.Read(in.data(), kBlockSize);
    if (got == 0) break;
    const char* p = in.data();
    const char* end = p + got;
    if (skip_lf) {
      skip_lf = false;
      if (*p == '\n') ++p;
    }
    while (p < end) {
      if (records && !in_line) {
        p = CopyWrittenRecords(p, end, skip_word, sink);
        if (p == end) break;
      }
      const char* q = NextLineBreak(p, end);
      if (q == end) {
        carry(p, q);
        break;
      }
      bool ends_file = *q == kCtrlZ;
      if (in_line) {
        carry(p, q);
        sink.Put(carried.data(), carried.size(), false);
        carried.clear();
        in_line = false;
      } else if (!ends_file || q > p) {
        sink.Put(p, std::min(static_cast<std::size_t>(q - p), keep), true);
      }
      if (ends_file) {
        ended = true;
        break;
      }
      if (*q == '\r') {
        if (q + 1 == end)
          skip_lf = true;
        else if (q[1] == '\n')
          ++q;
      }
      p = q + 1;
    }
  }
  if (in_line) sink.Put(carried.data(), carried.size(), false);
  sink.Flush();
}

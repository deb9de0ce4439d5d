/*
 * Turns the caller's raw bytes into door keys. Feed gives each byte to Consume, which collects an
 * escape sequence in sequence_ or hands the byte to Plain; finished keys queue in ready_ until
 * Next takes them. An Esc may be a key or the start of a sequence, so it is held until another
 * byte or kSequenceTimeout decides. TimeoutMs tells the waiting code when to call Next again.
 */
#include "toolkit/session/caller_key_filter.h"

#include "toolkit/console/pc_keys.h"

namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr std::size_t kLongestSequence = 16;

}  // namespace

void CallerKeyFilter::Feed(std::string_view bytes, Clock::time_point now) {
  // A sequence that has timed out is closed first, or the new bytes would be taken as its
  // continuation.
  if (!sequence_.empty() && now - last_byte_ >= kSequenceTimeout) Flush();
  for (char c : bytes)
    Consume(static_cast<unsigned char>(c));
  if (!bytes.empty()) last_byte_ = now;
}

std::optional<DoorKey> CallerKeyFilter::Next(Clock::time_point now) {
  // Keys already queued came before the open sequence, so they go out first.
  if (ready_.empty() && !sequence_.empty() && now - last_byte_ >= kSequenceTimeout) Flush();
  if (ready_.empty()) return std::nullopt;
  DoorKey key = ready_.front();
  ready_.pop_front();
  return key;
}

int CallerKeyFilter::TimeoutMs(Clock::time_point now) const {
  // With no sequence open there is no deadline, which -1 stands for.
  if (sequence_.empty()) return -1;
  // Rounded up, so that 0.4 ms left gives 1 and not a 0 that would come too early.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(kSequenceTimeout - (now - last_byte_));
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void CallerKeyFilter::Flush() {
  // A lone Esc was the key itself; a longer unfinished sequence is dropped.
  if (sequence_.size() == 1) Emit(kEscape);
  sequence_.clear();
}

void CallerKeyFilter::Clear() {
  ready_.clear();
  sequence_.clear();
  after_cr_ = false;
}

void CallerKeyFilter::Consume(unsigned char byte) {
  if (sequence_.empty()) return Plain(byte);
  if (sequence_.size() == 1) {
    if (byte == '[' || byte == 'O') {
      sequence_ += static_cast<char>(byte);
      return;
    }
    sequence_.clear();  // Esc, then an ordinary key
    Emit(kEscape);
    return Plain(byte);
  }
  bool control_sequence = sequence_[1] == '[';
  if (byte >= 0x40 && byte <= 0x7E) return Finish(static_cast<char>(byte));
  // Parameter bytes belong to ESC [ sequences only; after ESC O they end the sequence below.
  if (control_sequence && byte >= 0x20 && byte <= 0x3F) {
    // An over-long sequence is still swallowed to its end, then dropped.
    if (sequence_.size() < kLongestSequence) sequence_ += static_cast<char>(byte);
    return;
  }
  sequence_.clear();  // not a sequence after all: its bytes are dropped, not typed
  Plain(byte);
}

void CallerKeyFilter::Plain(unsigned char byte) {
  // CR LF and CR NUL count as one Enter. The flag lasts for one byte, so CR LF LF gives two.
  if (after_cr_) {
    after_cr_ = false;
    if (byte == '\n' || byte == 0) return;
  }
  switch (byte) {
    case '\r':
      after_cr_ = true;
      Emit(13);
      break;
    case '\n':
      Emit(13);
      break;
    case 0:
      break;
    // Terminals send either code for the backspace key, so both become 8.
    case 0x08:
    case 0x7F:
      Emit(8);
      break;
    case kEscape:
      sequence_.assign(1, static_cast<char>(kEscape));
      break;
    default:
      Emit(byte);
      break;
  }
}

void CallerKeyFilter::Finish(char final_byte) {
  std::uint8_t scan = 0;
  if (sequence_.size() >= kLongestSequence) {
    // Dropped: nothing so long names a key.
  } else if (final_byte == '~' && sequence_[1] == '[') {
    int number = 0;
    // Reading stops at the first non-digit, so ESC[3~ and ESC[3;5~ both give 3.
    for (std::size_t i = 2; i < sequence_.size() && sequence_[i] >= '0' && sequence_[i] <= '9'; ++i)
      number = number * 10 + (sequence_[i] - '0');
    scan = pc_keys::EditingKeyScanCode(number);
  } else {
    scan = pc_keys::CursorKeyScanCode(final_byte);
  }
  sequence_.clear();
  // A scan code of 0 means that the sequence names no key, and nothing is queued.
  if (scan != 0) Emit(scan, true);
}

void CallerKeyFilter::Emit(std::uint8_t code, bool extended) {
  ready_.push_back(DoorKey{code, extended, KeySource::kCaller});
}

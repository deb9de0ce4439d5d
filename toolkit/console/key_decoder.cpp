/*
 * Turns the raw bytes of a local keyboard into PC keys. Feed queues bytes in pending_ with their
 * arrival time, and Next takes keys off the front. The Decode functions change nothing: they
 * report a key, bytes to drop or an incomplete start, and Next erases the length they give. An
 * incomplete start waits in pending_ until more bytes come or kEscapeTimeoutMs has passed;
 * TimeoutMs tells how long that still is. The times passed in must come from one clock.
 */
#include "toolkit/console/key_decoder.h"

#include <array>

#include "toolkit/console/pc_keys.h"
#include "toolkit/text/cp437_table.h"

namespace {

using pc_keys::kF1, pc_keys::kF6, pc_keys::kF11, pc_keys::kF12, pc_keys::kShiftTab;

constexpr std::uint8_t kEsc = 27;
// Longer than any key sequence a terminal sends: past this it is noise, not a key.
constexpr std::size_t kMaxSequence = 32;

// The PC's scan codes of the letters A-Z, for Alt-letter.
constexpr std::array<std::uint8_t, 26> kLetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                           36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                           31, 20, 22, 47, 17, 45, 21, 44};

bool IsLetter(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Takes letters only, as the index is not checked; 'c' and 'C' both give index 2, scan code 46.
std::uint8_t LetterScanCode(std::uint8_t c) {
  int index = (c >= 'a') ? c - 'a' : c - 'A';
  return kLetterScanCodes[static_cast<std::size_t>(index)];
}

// The cursor keys share their final byte between CSI and SS3 forms; F1-F4 are P-S.
std::uint8_t CursorScanCode(std::uint8_t final_byte) {
  if (final_byte >= 'P' && final_byte <= 'S')
    return static_cast<std::uint8_t>(kF1 + final_byte - 'P');
  return pc_keys::CursorKeyScanCode(static_cast<char>(final_byte));
}

// ESC [ n ~ : the VT220 editing keys and the function keys (rxvt's F1-F5 are 11-15).
std::uint8_t TildeScanCode(int n) {
  if (n >= 11 && n <= 15) return static_cast<std::uint8_t>(kF1 + n - 11);
  // The numbering skips 16, so 15 is F5 and 17 is F6.
  if (n >= 17 && n <= 21) return static_cast<std::uint8_t>(kF6 + n - 17);
  if (n == 23) return kF11;
  if (n == 24) return kF12;
  return pc_keys::EditingKeyScanCode(n);
}

// The code page 437 byte showing a code point, or 0 when there is none.
std::uint8_t Cp437Byte(char32_t code_point) {
  // ASCII does not come this way: the smallest code point DecodeUtf8 accepts is 0x80.
  for (std::size_t b = 127; b < cp437::kCodePoints.size(); ++b)
    if (cp437::kCodePoints[b] == code_point) return static_cast<std::uint8_t>(b);
  return 0;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::int64_t now_ms) {
  // An empty read must not restart the wait for the rest of a sequence.
  if (bytes.empty()) return;
  pending_.append(bytes);
  last_arrival_ms_ = now_ms;
}

// -1 means nothing is pending and there is nothing to wait for; 0 means Next can act now, on a
// whole key, on bytes to drop or on a wait that has run out.
int KeyDecoder::TimeoutMs(std::int64_t now_ms) const {
  if (pending_.empty()) return -1;
  if (Decode(false).status != Status::kIncomplete) return 0;
  std::int64_t left = last_arrival_ms_ + kEscapeTimeoutMs - now_ms;
  return left > 0 ? static_cast<int>(left) : 0;
}

std::optional<DoorKey> KeyDecoder::Next(std::int64_t now_ms) {
  // Counted from the newest bytes, so a sequence that trickles in is waited for as long as each
  // gap is short enough.
  bool timed_out = now_ms - last_arrival_ms_ >= kEscapeTimeoutMs;
  while (!pending_.empty()) {
    Step step = Decode(timed_out);
    if (step.status == Status::kIncomplete) return std::nullopt;
    pending_.erase(0, step.length);
    if (step.status == Status::kDropped) continue;
    DoorKey key = step.key;
    key.source = KeySource::kLocal;
    if (key.extended) {
      after_cr_ = false;
      return key;
    }
    // CR, CR LF, CR NUL and a lone LF are all one Enter; DEL is the backspace key.
    if (after_cr_ && (key.code == '\n' || key.code == 0)) {
      // Cleared after one byte, so CR LF LF is two Enters. The flag lives between calls, as the LF
      // may arrive later than its CR.
      after_cr_ = false;
      continue;
    }
    // Must look at the byte before LF becomes CR below; otherwise the second of two lone LFs would
    // be swallowed.
    after_cr_ = key.code == '\r';
    if (key.code == 0) continue;
    if (key.code == '\n') key.code = '\r';
    if (key.code == 127) key.code = 8;
    return key;
  }
  return std::nullopt;
}

KeyDecoder::Step KeyDecoder::Decode(bool timed_out) const {
  auto first = static_cast<std::uint8_t>(pending_[0]);
  if (first == kEsc) return DecodeEscape(timed_out);
  if (first >= 0x80 && charset_ == KeyCharset::kUtf8) return DecodeUtf8(timed_out);
  return {Status::kKey, 1, DoorKey{first, false}};
}

KeyDecoder::Step KeyDecoder::DecodeEscape(bool timed_out) const {
  const std::string& p = pending_;
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(p[i]); };
  auto extended = [](std::size_t length, std::uint8_t scan) {
    return Step{Status::kKey, length, DoorKey{scan, true}};
  };
  auto dropped = [](std::size_t length) { return Step{Status::kDropped, length, {}}; };
  Step incomplete{Status::kIncomplete, 0, {}};
  // Takes the ESC alone and leaves what follows to be decoded by itself: ESC 5 gives Escape, then
  // 5.
  Step lone_escape{Status::kKey, 1, DoorKey{kEsc, false}};

  if (p.size() == 1) return timed_out ? lone_escape : incomplete;
  std::uint8_t second = byte(1);
  if (second == 'O') {
    // ESC O is either Alt-O or the start of a cursor or function key; only the timeout tells them
    // apart.
    if (p.size() == 2) return timed_out ? extended(2, LetterScanCode('O')) : incomplete;
    if (byte(2) == 'M') return {Status::kKey, 3, DoorKey{'\r', false}};  // keypad Enter
    std::uint8_t scan = CursorScanCode(byte(2));
    return scan ? extended(3, scan) : dropped(3);
  }
  if (second != '[') return IsLetter(second) ? extended(2, LetterScanCode(second)) : lone_escape;

  // The Linux console's F1-F5: ESC [ [ A..E.
  if (p.size() >= 3 && byte(2) == '[') {
    if (p.size() == 3) return timed_out ? dropped(3) : incomplete;
    std::uint8_t last = byte(3);
    return (last >= 'A' && last <= 'E') ? extended(4, static_cast<std::uint8_t>(kF1 + last - 'A'))
                                        : dropped(4);
  }
  // CSI: parameter bytes, intermediate bytes, one final byte.
  int first_parameter = -1;
  bool in_first_parameter = true;  // the others are modifiers, taken as none
  bool private_parameters = false;
  std::size_t i = 2;
  for (; i < p.size() && i < kMaxSequence; ++i) {
    std::uint8_t c = byte(i);
    if (c >= 0x40 && c <= 0x7E) break;
    // The offending byte stays pending: in ESC [ 1 CR three bytes are dropped and the CR still
    // counts as Enter.
    if (c < 0x20 || c > 0x3F) return dropped(i);  // not part of a sequence: it ends here
    if (c >= 0x3C) {
      private_parameters = true;
    } else if (c == ';') {
      in_first_parameter = false;
    } else if (c >= '0' && c <= '9' && in_first_parameter) {
      if (first_parameter == -1) first_parameter = 0;
      // The limit keeps a long run of digits from overflowing.
      if (first_parameter < 1000) first_parameter = first_parameter * 10 + (c - '0');
    }
  }
  if (i >= kMaxSequence) return dropped(i);
  if (i >= p.size()) return timed_out ? dropped(p.size()) : incomplete;
  std::uint8_t final_byte = byte(i);
  std::size_t length = i + 1;
  if (private_parameters) return dropped(length);
  std::uint8_t scan = 0;
  if (final_byte == '~')
    scan = TildeScanCode(first_parameter);
  else if (final_byte == 'Z')
    scan = kShiftTab;
  else
    scan = CursorScanCode(final_byte);
  // A scan code of 0 means no known key; the whole sequence is dropped so its bytes do not show up
  // as typed text.
  return scan ? extended(length, scan) : dropped(length);
}

KeyDecoder::Step KeyDecoder::DecodeUtf8(bool timed_out) const {
  auto lead = static_cast<std::uint8_t>(pending_[0]);
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4) return {Status::kDropped, 1, {}};
  // The mask keeps the lead byte's data bits, 0x1F for two bytes and 0x0F for three. C3 A9 gives
  // 3, then 3 * 64 + 0x29 = 0xE9, which is byte 0x82 in code page 437.
  char32_t code_point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= pending_.size())
      return timed_out ? Step{Status::kDropped, pending_.size(), {}}
                       : Step{Status::kIncomplete, 0, {}};
    auto c = static_cast<std::uint8_t>(pending_[i]);
    // Drops only the broken start; the byte at i may begin a key of its own.
    if ((c & 0xC0) != 0x80) return {Status::kDropped, i, {}};
    code_point = (code_point << 6) | (c & 0x3F);
  }
  std::uint8_t b = Cp437Byte(code_point);
  return b ? Step{Status::kKey, length, DoorKey{b, false}} : Step{Status::kDropped, length, {}};
}

/*
 * Wraps another line so that code page 437 sent through it leaves as UTF-8, and UTF-8 received
 * comes back as code page 437. Send converts each call on its own, while Receive feeds every byte
 * to Decode, which keeps an unfinished sequence in pending_ from one call to the next. The
 * remaining calls go straight to the wrapped line.
 */
#include "toolkit/line/utf8_line.h"

#include <cstdint>

#include "toolkit/text/cp437_table.h"
#include "toolkit/text/utf8.h"

namespace {

// The code page 437 byte showing code_point, or '?' for a character the PC did not have.
char FromCodePoint(char32_t code_point) {
  // Only the upper half is searched, since Decode passes ASCII bytes on without coming here.
  for (int byte = 128; byte < 256; ++byte)
    if (cp437::kCodePoints[static_cast<std::size_t>(byte)] == code_point)
      return static_cast<char>(byte);
  return '?';
}

// Gives 0 for a byte that cannot begin a multi-byte sequence: ASCII, a continuation byte, C0, C1
// and F5 to FF. Decode then passes it on as it came.
std::size_t SequenceLength(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

class Utf8Line final : public Line {
 public:
  explicit Utf8Line(std::unique_ptr<Line> line) : line_(std::move(line)) {}

  SendResult Send(std::string_view bytes) override {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes)
      AppendUtf8(out, cp437::kCodePoints[static_cast<std::uint8_t>(c)]);
    // The wrapped line does the actual sending, so it needs the time-out set on this one, handed
    // over afresh before each send.
    line_->SetStallTimeout(stall_timeout_);
    return line_->Send(out);
  }

  int InputDescriptor() const override { return line_->InputDescriptor(); }

  bool Receive(std::string& keys) override {
    std::string raw;
    bool up = line_->Receive(raw);
    // Decoded even when the line is down, so keys that came just before a hang-up still reach the
    // caller.
    for (char c : raw)
      Decode(static_cast<std::uint8_t>(c), keys);
    return up;
  }

  bool CarrierLost() override { return line_->CarrierLost(); }
  void Close(bool keep_open) override { line_->Close(keep_open); }

 private:
  // A byte that cannot be UTF-8 (a terminal sending code page 437 after all) is kept as
  // it came; a sequence split between reads is completed by the next one.
  void Decode(std::uint8_t byte, std::string& keys) {
    if (!pending_.empty()) {
      if ((byte & 0xC0) == 0x80) {
        pending_ += static_cast<char>(byte);
        if (pending_.size() == SequenceLength(static_cast<std::uint8_t>(pending_[0]))) {
          keys += FromCodePoint(CodePoint());
          pending_.clear();
        }
        return;
      }
      // The sequence broke off: its bytes go out raw, and the new byte is then judged afresh, as
      // it may begin a sequence itself.
      keys += pending_;
      pending_.clear();
    }
    if (SequenceLength(byte) != 0)
      pending_ += static_cast<char>(byte);
    else
      keys += static_cast<char>(byte);
  }

  char32_t CodePoint() const {
    auto lead = static_cast<std::uint8_t>(pending_[0]);
    // The mask strips the length bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    char32_t code_point = lead & (0x7F >> pending_.size());
    for (std::size_t i = 1; i < pending_.size(); ++i)
      code_point = (code_point << 6) | (static_cast<std::uint8_t>(pending_[i]) & 0x3F);
    return code_point;
  }

  std::unique_ptr<Line> line_;
  std::string pending_;
};

}  // namespace

std::unique_ptr<Line> WrapUtf8Line(std::unique_ptr<Line> line) {
  // A null line stays null, so a Utf8Line made here has a line to pass its calls to.
  if (!line) return nullptr;
  return std::make_unique<Utf8Line>(std::move(line));
}

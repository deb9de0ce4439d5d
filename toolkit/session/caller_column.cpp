/*
 * Follows the caller's cursor column through the bytes sent and drops a line end that the
 * terminal's own wrap has made needless. Pass runs each byte through a small state machine;
 * Printable enters the wrapped state and EndOfSequence applies cursor movements. The state is kept
 * between calls, so a sequence or a CR LF may be split over two of them. Escape sequences are sent
 * on unchanged.
 */
#include "toolkit/session/caller_column.h"

#include <algorithm>

namespace {

// The first numeric parameter of a sequence, or fallback when it is absent or 0.
int Parameter(std::string_view parameters, std::size_t index, int fallback) {
  int value = 0;
  bool seen = false;
  std::size_t at = 0;
  for (char c : parameters) {
    if (c == ';') {
      // For "5;12" and index 1, the semicolon moves at to 1 and the digits then give 12; a further
      // semicolon would stop here.
      if (at == index) break;
      ++at;
      value = 0;
      seen = false;
    } else if (c >= '0' && c <= '9' && at == index) {
      value = value * 10 + (c - '0');
      seen = true;
      // The cap keeps a long run of digits from overflowing the int.
      if (value > 9999) value = 9999;
    }
  }
  return seen && value > 0 ? value : fallback;
}

}  // namespace

std::string CallerColumn::Pass(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    bool wrapped = false;
    switch (state_) {
      case State::kWrapped:
        // Only a CR is held back here; a bare LF after the wrap goes out as usual.
        if (c == '\r') {
          state_ = State::kWrappedCr;
          continue;
        }
        wrapped = true;
        state_ = State::kText;
        break;
      case State::kWrappedCr:
        state_ = State::kText;
        // An LF completes the dropped pair. Any other byte is handled below as ordinary text, with
        // the CR still dropped.
        if (c == '\n') continue;
        break;
      case State::kEscape:
        out += c;
        if (c == '[') {
          state_ = State::kSequence;
          parameters_.clear();
        } else {
          state_ = State::kText;
        }
        continue;
      case State::kSequence:
        out += c;
        if (c >= 0x40 && c <= 0x7E) {
          // Parameters past 32 bytes are not kept for the column, though they have been sent.
          EndOfSequence(c);
        } else if (parameters_.size() < 32) {
          parameters_ += c;
        }
        continue;
      case State::kText:
        break;
    }
    out += c;
    unsigned char byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '\r':
      case '\f':
        column_ = 0;
        break;
      case '\n':
      case '\a':
      case 0:
        break;
      case '\b':
        column_ = std::max(column_ - 1, 0);
        break;
      case '\t':
        // Moves to the next multiple of 8: column 10 gives 10 / 8 * 8 + 8 = 16. From column 72 on
        // it stops at 79.
        column_ = std::min(column_ / 8 * 8 + 8, kWidth - 1);
        break;
      case 0x1B:
        // Colour changes do not move the cursor, so they keep a pending wrap.
        wrapped_before_sequence_ = wrapped;
        state_ = State::kEscape;
        break;
      default:
        Printable();
        break;
    }
  }
  return out;
}

void CallerColumn::Printable() {
  // A character written at column 79 raises the count to 80, so the cursor is taken to be at
  // column 0 of the next line.
  if (++column_ < kWidth) return;
  column_ = 0;
  state_ = State::kWrapped;
}

void CallerColumn::EndOfSequence(char final_byte) {
  state_ = State::kText;
  switch (final_byte) {
    case 'm':
      attribute_changed_ = true;
      // The pending wrap survives several colour changes in a row, since each one returns to
      // kWrapped; the other sequences end it.
      if (wrapped_before_sequence_) state_ = State::kWrapped;
      break;
    case 'H':
    case 'f':
      // Terminal columns count from 1 and column_ from 0, so ESC[5;12H gives 11.
      column_ = std::min(Parameter(parameters_, 1, 1), kWidth) - 1;
      break;
    case 'C':
      column_ = std::min(column_ + Parameter(parameters_, 0, 1), kWidth - 1);
      break;
    case 'D':
      column_ = std::max(column_ - Parameter(parameters_, 0, 1), 0);
      break;
    case 'J':
      if (Parameter(parameters_, 0, 0) == 2) column_ = 0;  // ANSI.SYS homes the cursor
      break;
    case 's':
      saved_column_ = column_;
      break;
    case 'u':
      column_ = saved_column_;
      break;
    default:  // up, down, erase in line: the column stays
      break;
  }
}

bool CallerColumn::TakeAttributeChange() {
  bool changed = attribute_changed_;
  attribute_changed_ = false;
  return changed;
}

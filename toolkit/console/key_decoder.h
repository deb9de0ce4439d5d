#pragma once
// Turns the bytes a terminal sends for its keys into the PC's keys: the function, cursor and
// Alt-letter keys in the escape-sequence forms of xterm, the Linux console, tmux/screen and
// rxvt become extended keys with the PC's scan codes; Enter and backspace in their usual
// forms become CR and BS. Pure: the clock is given by the caller, so it can be tested and
// fuzzed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/console/door_key.h"

enum class KeyCharset { kCodePage437, kUtf8 };

class KeyDecoder {
 public:
  /// How long the rest of a sequence may take after its last byte before the bytes held are
  /// decided on: a lone Esc (or ESC O, Alt-O) is a key, an unfinished sequence is dropped.
  static constexpr int kEscapeTimeoutMs = 50;

  explicit KeyDecoder(KeyCharset charset = KeyCharset::kCodePage437) : charset_(charset) {}

  /// Adds bytes that arrived at now_ms (a steady clock in milliseconds). Bytes held join
  /// the new ones, however late: ask Next first for keys whose time is up.
  void Feed(std::string_view bytes, std::int64_t now_ms);
  /// The next whole key, if any is decided by now_ms. Keys come with source kLocal.
  std::optional<DoorKey> Next(std::int64_t now_ms);
  /// Milliseconds until Next can decide the bytes held: 0 when it can now, -1 when nothing
  /// is held.
  int TimeoutMs(std::int64_t now_ms) const;

 private:
  enum class Status { kKey, kIncomplete, kDropped };
  struct Step {
    Status status;
    std::size_t length = 0;  // bytes taken from the front (kKey, kDropped)
    DoorKey key;
  };
  Step Decode(bool timed_out) const;
  Step DecodeEscape(bool timed_out) const;
  Step DecodeUtf8(bool timed_out) const;

  KeyCharset charset_;
  std::string pending_;
  std::int64_t last_arrival_ms_ = 0;
  bool after_cr_ = false;  // a LF or NUL right after CR belongs to the same Enter
};

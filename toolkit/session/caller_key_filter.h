#pragma once
// The caller's byte stream as keys. Boards and clients end a line with CR, CR LF, CR NUL or
// a lone LF, and erase with BS or DEL; terminals send cursor keys as escape sequences, which
// may arrive split across packets. None of that may reach the door as typed text.

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/console/door_key.h"

class CallerKeyFilter {
 public:
  using Clock = std::chrono::steady_clock;
  /// How long the rest of an escape sequence may take to follow its first bytes.
  static constexpr std::chrono::milliseconds kSequenceTimeout{300};

  /// Decodes bytes received at now. Keys: Enter is 13, backspace 8; cursor keys, Home, End,
  /// Insert, Delete, PgUp and PgDn are extended keys with the PC's scan codes; other
  /// sequences are dropped. NUL is dropped.
  void Feed(std::string_view bytes, Clock::time_point now);
  /// The next key complete at now. An Esc with nothing after it for kSequenceTimeout is the
  /// key 27; an unfinished sequence is dropped then.
  std::optional<DoorKey> Next(Clock::time_point now);
  /// Milliseconds until a pending sequence times out; -1 when none is pending.
  int TimeoutMs(Clock::time_point now) const;
  /// The input has ended: an Esc pending is a key now, an unfinished sequence is dropped.
  void Flush();
  /// Forgets everything pending.
  void Clear();

 private:
  void Consume(unsigned char byte);
  void Plain(unsigned char byte);
  void Finish(char final_byte);
  void Emit(std::uint8_t code, bool extended = false);

  std::deque<DoorKey> ready_;
  std::string sequence_;  // an escape sequence not complete yet, from its ESC
  Clock::time_point last_byte_{};
  bool after_cr_ = false;
};

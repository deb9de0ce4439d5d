#pragma once
// The clock decisions of the key wait: minutes left, inactivity and the low-time hook. Kept
// apart from the wait itself so that they can be checked without waiting minutes.

#include <chrono>

class CallClock {
 public:
  using Clock = std::chrono::steady_clock;

  explicit CallClock(Clock::time_point start = Clock::now()) : start_(start), activity_(start) {}

  /// drop_minutes less the whole minutes since the start.
  int MinutesLeft(int drop_minutes, Clock::time_point now) const;
  /// A key from either side, or the start of a key wait.
  void Activity(Clock::time_point now) { activity_ = now; }
  /// True when nothing happened for the limit (0 or less: never).
  bool Inactive(std::chrono::milliseconds limit, Clock::time_point now) const;
  /// True once for each minute in which fewer than 3 minutes are left.
  bool LowTimeHookDue(int minutes_left);

 private:
  Clock::time_point start_;
  Clock::time_point activity_;
  int low_time_minute_ = -1;
  bool low_time_warned_ = false;
};

/*
 * Works out minutes left and inactivity from times the caller passes in, and remembers the last
 * low-time minute reported.
 */
#include "toolkit/run/call_clock.h"

int CallClock::MinutesLeft(int drop_minutes, Clock::time_point now) const {
  // Rounds down: after 119 seconds 1 minute is used, so 30 become 29.
  auto used = std::chrono::duration_cast<std::chrono::minutes>(now - start_);
  return drop_minutes - static_cast<int>(used.count());
}

bool CallClock::Inactive(std::chrono::milliseconds limit, Clock::time_point now) const {
  return limit.count() > 0 && now - activity_ >= limit;
}

bool CallClock::LowTimeHookDue(int minutes_left) {
  if (minutes_left >= 3) return false;
  // The flag is needed because minutes_left can itself be -1, the field's starting value.
  if (low_time_warned_ && minutes_left == low_time_minute_) return false;
  low_time_warned_ = true;
  low_time_minute_ = minutes_left;
  return true;
}

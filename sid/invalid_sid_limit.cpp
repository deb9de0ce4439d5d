/*
 * Works out a wait that doubles with the day's count up to a limit, then sits it out in watched
 * pauses against a steady clock.
 */
#include "sid/invalid_sid_limit.h"

#include <algorithm>
#include <string>

#include "toolkit/door_toolkit.h"

std::chrono::milliseconds InvalidSidWait(int count) {
  std::chrono::milliseconds wait = Timings().invalid_sid_wait;
  std::chrono::milliseconds limit = Timings().invalid_sid_wait_limit;
  // Stopping at the limit also keeps a large count from overflowing. If the first wait were 2 s
  // and the limit 15 s, count 4 would go 2, 4, 8, 16 and be cut to 15.
  for (int i = 1; i < count && wait < limit; ++i)
    wait *= 2;
  return std::min(wait, limit);
}

void WaitAfterInvalidSid(int count) {
  std::chrono::milliseconds wait = InvalidSidWait(count);
  DebugLog("Invalid SID " + std::to_string(count) + " of the day: waiting " +
           std::to_string(wait.count()) + " ms");
  auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // Measured anew after each pause, so one that returns early does not shorten the wait. Rounded
    // up: 0.4 ms left becomes a pause of 1 ms, where rounding down would end the wait too soon.
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    WatchedPause(static_cast<int>(left.count()));
  }
}

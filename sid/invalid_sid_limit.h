#pragma once
// What an invalid SID costs the caller: a wait before the answer that doubles with each
// invalid SID of the caller's day, and the end of the call from the day's fifth on.

#include <chrono>

inline constexpr int kInvalidSidsADay = 5;

/// The wait before the answer to the caller's count-th invalid SID of the day: the first
/// wait of the run's timings, doubled for each earlier one, at most their wait limit.
std::chrono::milliseconds InvalidSidWait(int count);
/// Waits that long, watching the call: a hang-up ends the run.
void WaitAfterInvalidSid(int count);

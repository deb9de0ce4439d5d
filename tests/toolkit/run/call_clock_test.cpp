/*
 * Checks the clock's three answers: minutes left, inactivity and the low-time warning. Times are
 * passed in as offsets from a made-up start, so nothing sleeps or depends on the real time.
 */
#include "toolkit/run/call_clock.h"

#include <gtest/gtest.h>

namespace {

using Clock = CallClock::Clock;
using std::chrono::minutes;
using std::chrono::seconds;

TEST(CallClockTest, MinutesLeftCountWholeMinutes) {
  Clock::time_point start{};
  CallClock clock(start);
  struct Case {
    Clock::duration since_start;
    int left;
  };
  // Elapsed time is rounded down to whole minutes before it is subtracted: 59 seconds leave 10, 60
  // seconds leave 9. Past the end the count goes negative, 10 - 12 = -2.
  const Case cases[] = {{seconds(0), 10}, {seconds(59), 10},
                        {seconds(60), 9}, {minutes(9) + seconds(59), 1},
                        {minutes(10), 0}, {minutes(12), -2}};
  for (const Case& c : cases)
    EXPECT_EQ(clock.MinutesLeft(10, start + c.since_start), c.left)
        << std::chrono::duration_cast<seconds>(c.since_start).count();
}

TEST(CallClockTest, InactivityCountsFromTheLastActivity) {
  Clock::time_point start{};
  CallClock clock(start);
  EXPECT_FALSE(clock.Inactive(minutes(4), start + minutes(4) - seconds(1)));
  EXPECT_TRUE(clock.Inactive(minutes(4), start + minutes(4)));
  // Activity at minute 3 moves the four-minute limit from minute 4 to minute 7.
  clock.Activity(start + minutes(3));
  EXPECT_FALSE(clock.Inactive(minutes(4), start + minutes(6)));
  EXPECT_TRUE(clock.Inactive(minutes(4), start + minutes(7)));
  EXPECT_FALSE(clock.Inactive(minutes(0), start + minutes(100)));  // no limit
}

TEST(CallClockTest, LowTimeHookOncePerMinuteBelowThree) {
  CallClock clock;
  const struct {
    int minutes_left;
    // Due once for each new value below three, so a repeated 2 stays silent until 1 comes.
    bool due;
  } steps[] = {{5, false}, {3, false}, {2, true}, {2, false}, {2, false}, {1, true}, {1, false}};
  for (const auto& step : steps)
    EXPECT_EQ(clock.LowTimeHookDue(step.minutes_left), step.due) << step.minutes_left;
}

}  // namespace

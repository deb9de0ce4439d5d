/*
 * Checks that the wait doubles with each invalid SID until the cap: the sixth gives 32 s, the
 * seventh 60 s instead of 64 s.
 */
#include "sid/invalid_sid_limit.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The program's timings: 1 s first, at most 60 s.
TEST(InvalidSidWaitTest, DoublesUpToTheLimit) {
  // At 9999 unchecked doubling would overflow, so the cap must hold there too.
  const std::pair<int, long> waits[] = {{1, 1000},  {2, 2000},  {3, 4000},
                                        {4, 8000},  {5, 16000}, {6, 32000},
                                        {7, 60000}, {8, 60000}, {9999, 60000}};
  for (auto [count, ms] : waits)
    EXPECT_EQ(InvalidSidWait(count).count(), ms) << count;
}

}  // namespace

#pragma once
// When an active list runs out, at the rate of the last 8 weeks' sales.

#include <cstdint>
#include <optional>
#include <string>

struct Projection {
  std::int64_t sold = 0;  // in the 8 weeks to today; 0: nothing to project
  // Days from today until the list is empty and until it is down to the low-list mark; 0
  // when it already is. Empty when nothing sold.
  std::optional<std::int64_t> runs_out_in;
  std::optional<std::int64_t> low_list_in;
};

/// The projection for a list of active entries after sold redemptions in 8 weeks: each
/// date is the first day by which that many sales at the same rate are done.
Projection ProjectList(std::int64_t active, std::int64_t sold);

/// The weekly rate of sold in 8 weeks as an exact decimal ("1.375", "2").
std::string WeeklyRateText(std::int64_t sold);

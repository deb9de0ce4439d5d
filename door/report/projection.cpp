#include "door/report/projection.h"

#include "door/report/register_tally.h"
#include "sid/redeem_sid.h"

namespace {

// Days for count sales at sold in the rate window, rounded up to a whole day.
std::int64_t DaysFor(std::int64_t count, std::int64_t sold) {
  if (count <= 0) return 0;
  std::int64_t window = 7 * kRateWeeks;
  // count * window stays far inside 64 bits for any list a disk holds.
  return (count * window + sold - 1) / sold;
}

}  // namespace

Projection ProjectList(std::int64_t active, std::int64_t sold) {
  Projection projection;
  projection.sold = sold;
  if (sold <= 0) return projection;
  projection.runs_out_in = DaysFor(active, sold);
  projection.low_list_in = DaysFor(active - kLowListCount, sold);
  return projection;
}

std::string WeeklyRateText(std::int64_t sold) {
  // An eighth has three decimals at most: 0.125.
  std::string text = std::to_string(sold / kRateWeeks);
  std::int64_t thousandths = sold % kRateWeeks * 1000 / kRateWeeks;
  if (thousandths == 0) return text;
  std::string fraction = std::to_string(1000 + thousandths).substr(1);
  while (fraction.back() == '0')
    fraction.pop_back();
  return text + "." + fraction;
}

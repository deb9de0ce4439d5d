/*
 * Supplies the run's waits and pauses. With VARORA_FAULT_INJECTION defined, the first call to
 * Timings starts from kProgramTimings, applies the items of VARORA_TIMINGS from left to right and
 * keeps the result. A later item therefore overrides an earlier one for the same field, and an
 * item that cannot be applied ends the process. Without the macro, Timings returns the constants
 * and reads no environment.
 */
#include "toolkit/run/run_timings.h"

#ifdef VARORA_FAULT_INJECTION
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The member pointer lets one loop write whichever field a name stands for; pause marks those that
// "pauses" sets too.
struct NamedTiming {
  std::string_view name;
  std::chrono::milliseconds RunTimings::*field;
  bool pause;
};

// A field added to RunTimings needs a row here, or its name is refused.
constexpr NamedTiming kNamed[] = {
    {"list-lock-wait", &RunTimings::list_lock_wait, false},
    {"message-base-lock-wait", &RunTimings::message_base_lock_wait, false},
    {"message-base-check-wait", &RunTimings::message_base_check_wait, false},
    {"hook-limit", &RunTimings::hook_limit, false},
    {"inactivity-limit", &RunTimings::inactivity_limit, false},
    {"board-watch-interval", &RunTimings::board_watch_interval, false},
    {"invalid-sid-wait-limit", &RunTimings::invalid_sid_wait_limit, false},
    {"farewell", &RunTimings::farewell, true},
    {"farewell-clear", &RunTimings::farewell_clear, true},
    {"upgrade", &RunTimings::upgrade, true},
    {"merge", &RunTimings::merge, true},
    {"notice", &RunTimings::notice, true},
    {"long-notice", &RunTimings::long_notice, true},
    {"node-number-notice", &RunTimings::node_number_notice, true},
    {"display-pause", &RunTimings::display_pause, true},
    {"invalid-sid-wait", &RunTimings::invalid_sid_wait, true},
};

// A name the list does not know would leave a test waiting the program's time unawares.
// The first wait may come inside the exit procedure: nothing more of the run is to run.
[[noreturn]] void BadTimings(std::string_view item) {
  // A string_view need not end in a null byte, so its length goes in as the precision, which
  // printf takes as an int.
  std::fprintf(stderr, "VARORA_TIMINGS: %.*s is not name=milliseconds\n",
               static_cast<int>(item.size()), item.data());
  std::_Exit(125);
}

void Set(RunTimings& timings, std::string_view item) {
  std::size_t eq = item.find('=');
  if (eq == std::string_view::npos) BadTimings(item);
  std::string_view name = item.substr(0, eq);
  // strtol needs a terminated string, hence the copy.
  std::string value(item.substr(eq + 1));
  char* end = nullptr;
  long ms = std::strtol(value.c_str(), &end, 10);
  // An empty value needs its own test: strtol would return 0 with end at the terminator, as for a
  // valid "0". "5x" leaves end at the x.
  if (value.empty() || *end != '\0' || ms < 0) BadTimings(item);
  bool known = false;
  // The loop runs on after a match, since "pauses" matches several rows.
  for (const NamedTiming& timing : kNamed) {
    if (timing.name == name || (name == "pauses" && timing.pause)) {
      timings.*timing.field = std::chrono::milliseconds(ms);
      known = true;
    }
  }
  if (!known) BadTimings(item);
}

RunTimings FromEnvironment() {
  RunTimings timings = kProgramTimings;
  const char* text = std::getenv("VARORA_TIMINGS");
  if (!text) return timings;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    Set(timings, rest.substr(0, comma));
    // A trailing comma leaves nothing and ends the loop, but in "a=1,,b=2" the empty middle item
    // is refused.
    rest = comma == std::string_view::npos ? "" : rest.substr(comma + 1);
  }
  return timings;
}

}  // namespace

const RunTimings& Timings() {
  static const RunTimings timings = FromEnvironment();
  return timings;
}
#else
const RunTimings& Timings() {
  return kProgramTimings;
}
#endif

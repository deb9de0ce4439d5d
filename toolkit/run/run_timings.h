#pragma once
// The door's fixed waits in one place: how long it waits for another node, the board or
// the hook before it gives up, how often it looks at the board's files, and the pauses that
// let the caller read a screen before it changes. The program has these values. Only the
// tests' build (VARORA_FAULT_INJECTION, as for VARORA_FAULT) shortens them, by the
// environment variable VARORA_TIMINGS, a list of names and milliseconds:
//   VARORA_TIMINGS=pauses=0                   every pause 0 ms, the limits as they are
//   VARORA_TIMINGS=pauses=0,hook-limit=1000   and the hook killed after one second
// The names are the fields' below, with '-' for '_'; "pauses" sets every pause.

#include <chrono>

struct RunTimings {
  using Ms = std::chrono::milliseconds;
  // Limits.
  Ms list_lock_wait{std::chrono::seconds(60)};          // an active list (or the invalid SIDs'
                                                        // count) another node holds
  Ms message_base_lock_wait{std::chrono::seconds(10)};  // the message base, while posting
  Ms message_base_check_wait{std::chrono::seconds(2)};  // the message base, by --check
  Ms hook_limit{std::chrono::seconds(30)};              // the redemption hook, then killed
  Ms inactivity_limit{std::chrono::minutes(4)};         // no key from either side
  Ms board_watch_interval{std::chrono::seconds(5)};     // RAXIT and online messages
  Ms invalid_sid_wait_limit{std::chrono::seconds(60)};  // the longest invalid_sid_wait
  // Pauses.
  Ms farewell{750};             // after "Thanks ..., for using"
  Ms farewell_clear{1000};      // before the screen is cleared at the normal end
  Ms upgrade{500};              // after the caller's record is upgraded
  Ms merge{3000};               // after each vendor list merged
  Ms notice{1000};              // an end notice, the error line, a faulty configuration
  Ms long_notice{2000};         // no configuration, no FOSSIL driver
  Ms node_number_notice{3000};  // no node number
  Ms display_pause{1000};       // Ctrl-W in a display file
  Ms invalid_sid_wait{1000};    // before the answer to a caller's first invalid SID of the
                                // day, doubled for each further one
};

inline constexpr RunTimings kProgramTimings{};

/// The timings of this run: kProgramTimings, or in the tests' build as VARORA_TIMINGS
/// shortens them.
const RunTimings& Timings();

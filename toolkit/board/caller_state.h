#pragma once
// What the call changes while it runs: the caller record as the redemptions upgrade it, what
// they wrote back to other boards' files, and what the message base told this call.

#include <cstdint>

#include "toolkit/board/exitinfo_record.h"

struct CallerState {
  ExitInfoRecord exit_info;  // the caller record, RemoteAccess 2.00 layout
  // What this call's redemptions put into MODUSER.DAT so far.
  std::int64_t credits_written_back = 0;
  std::uint32_t flags_written_back = 0;
  std::uint16_t security_written_back = 0;   // the highest level written back (0: none)
  bool message_base_lock_timed_out = false;  // a post of this call waited out the base's lock
};

/// The running call's one CallerState; ResetToolkit() starts it afresh.
CallerState& Caller();

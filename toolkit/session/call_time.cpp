/*
 * Works out the minutes left from Call().drop_minutes and the session clock, on steady time, which
 * changes to the system's date do not disturb.
 */
#include "toolkit/session/call_time.h"

#include <chrono>

#include "toolkit/board/call_facts.h"
#include "toolkit/session/caller_session.h"

int MinutesLeft() {
  return Session().clock.MinutesLeft(Call().drop_minutes, std::chrono::steady_clock::now());
}

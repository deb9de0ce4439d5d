/*
 * Builds one shared state at the first call, returned by reference.
 */
#include "toolkit/board/caller_state.h"

CallerState& Caller() {
  static CallerState state;
  return state;
}

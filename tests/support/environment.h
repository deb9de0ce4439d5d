#pragma once
// The run's environment changed as a test needs it, as start-up would have read it.

#include <utility>

#include "toolkit/run/run_environment.h"

template <class Change>
void ChangeEnvironment(Change change) {
  RunEnvironment environment = Environment();
  change(environment);
  Environment.Set(std::move(environment));
}

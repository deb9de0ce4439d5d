#pragma once
// A value of the run's start-up (the environment, the identity, the switches, the settings)
// changed as a test needs it, as start-up would have set it.

#include <utility>

#include "toolkit/run/start_up_value.h"

template <class T, class Edit>
void Change(StartUpValue<T>& value, Edit edit) {
  value.Update(std::move(edit));
}

/*
 * Holds the run's single settings object and hands out the same instance twice over, read-only
 * through Settings and writable through StartUpSettings.
 */
#include "sid/door_settings.h"

namespace {

DoorSettings run_settings;

}  // namespace

const DoorSettings& Settings() {
  return run_settings;
}

DoorSettings& StartUpSettings() {
  return run_settings;
}

/*
 * Holds one set of switches, read through Switches and changed through StartUpSwitches.
 */
#include "toolkit/run/switches.h"

namespace {

ToolkitSwitches run_switches;

}  // namespace

const ToolkitSwitches& Switches() {
  return run_switches;
}

ToolkitSwitches& StartUpSwitches() {
  return run_switches;
}

#pragma once
// The toolkit's switches: set from the environment at start-up and from the door's command
// line and configuration, before the call begins.

#include <chrono>
#include <optional>
#include <string>

#include "toolkit/run/start_up_value.h"

struct ToolkitSwitches {
  bool ExitInfoSwitch = false;                // ReadCallFacts loads EXITINFO.BBS
  bool DoorSysSwitch = false;                 // /D: read DOOR.SYS
  std::optional<std::string> DropFileSwitch;  // /D:<path>: the drop file, as written
  bool MultiNodeSwitch = false;               // /M: online messages in NODE<n>.RA (with /C)
  bool OnlineMessageCheck = false;            // /C
  bool BufferedOutput = false;                // /B or OUTBUFF=ON
  bool DebugLogOn = false;                    // /Z (VARORA_DEBUG=ON during start-up)
  bool RaxitCheck = false;
  std::string SemaphorePath;  // RASEM, or configuration line 20
  bool KeepPortOpen = false;
  std::chrono::milliseconds InactivityLimit = std::chrono::minutes(5);  // no key: the end
};

/// The switches as the run has them; the start-up sets them from the environment, the
/// command line and the configuration, before the call begins.
inline StartUpValue<ToolkitSwitches> Switches;

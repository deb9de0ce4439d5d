#pragma once
// The toolkit's switches: set from the environment at start-up and from the door's command
// line and configuration, before the call begins.

#include <optional>
#include <string>

struct ToolkitSwitches {
  bool ExitInfoSwitch = false;                // GetDorinfo loads EXITINFO.BBS
  bool DoorSysSwitch = false;                 // /D: read DOOR.SYS
  std::optional<std::string> DropFileSwitch;  // /D:<path>: the drop file, as written
  bool MultiNodeSwitch = false;               // /M: online messages in NODE<n>.RA (with /C)
  bool OnlineMessageCheck = false;            // /C
  bool BufferedOutput = false;                // /B or OUTBUFF=ON
  bool DebugLogOn = false;                    // /Z (VARORA_DEBUG=ON during start-up)
  bool RaxitCheck = false;
  std::string SemaphorePath;  // RASEM, or configuration line 20
  bool KeepPortOpen = false;
  int InactivityMinutes = 5;
};

/// The switches as the run has them.
const ToolkitSwitches& Switches();
/// The switches to set: by the start-up, the command line, the configuration and the drop
/// files, before the call begins.
ToolkitSwitches& StartUpSwitches();

#pragma once
// The toolkit's switches: set from the environment at start-up and from the door's command
// line and configuration, before the call begins.

#include <chrono>
#include <optional>
#include <string>

#include "toolkit/run/start_up_value.h"

struct ToolkitSwitches {
  bool exit_info_switch = false;                // ReadCallFacts loads EXITINFO.BBS
  bool door_sys_switch = false;                 // /D: read DOOR.SYS
  std::optional<std::string> drop_file_switch;  // /D:<path>: the drop file, as written
  bool multi_node_switch = false;               // /M: online messages in NODE<n>.RA (with /C)
  bool online_message_check = false;            // /C
  bool buffered_output = false;                 // /B or OUTBUFF=ON
  bool debug_log_on = false;                    // /Z (VARORA_DEBUG=ON during start-up)
  bool raxit_check = false;
  std::string semaphore_path;  // RASEM, or configuration line 20
  bool keep_port_open = false;
  std::chrono::milliseconds inactivity_limit = std::chrono::minutes(5);  // no key: the end
};

/// The switches as the run has them; the start-up sets them from the environment, the
/// command line and the configuration, before the call begins.
inline StartUpValue<ToolkitSwitches> Switches;

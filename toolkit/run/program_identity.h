#pragma once
// Who is running and where: the program's directory, the node, the door's name and the
// name of its error log. Start-up and the door's start fill it; afterwards it is read only.

#include <string>
#include <vector>

#include "toolkit/run/start_up_value.h"

struct ProgramIdentity {
  std::string HomeDir;                 // directory of the program, as found (ends in "/")
  bool HomeDirNamed = false;           // VARORA_DIR named it
  std::string NodeText = "001";        // node as used in file names (DEBUG<n>.LOG, RAXIT<n>.*)
  std::string DoorName;                // the door's name and version, for status page 1
  std::string ErrorFilePrefix;         // the door's error log: "VARRA"
  std::string ErrorFileExt;            // "ERR"
  std::vector<std::string> Arguments;  // argv[1..]
};

/// Who runs where, as start-up and the command line found it.
inline StartUpValue<ProgramIdentity> Program;

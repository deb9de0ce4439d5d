#pragma once
// Who is running and where: the program's directory, the node, the door's name and the
// name of its error log. Start-up and the door's start fill it; afterwards it is read only.

#include <string>
#include <vector>

#include "toolkit/run/start_up_value.h"

struct ProgramIdentity {
  std::string home_dir;                // directory of the program, as found (ends in "/")
  bool home_dir_named = false;         // VARORA_DIR named it
  std::string node_text = "001";       // node as used in file names (DEBUG<n>.LOG, RAXIT<n>.*)
  std::string door_name;               // the door's name and version, for status page 1
  std::string error_file_prefix;       // the door's error log: "VARRA"
  std::string error_file_ext;          // "ERR"
  std::vector<std::string> arguments;  // argv[1..]
};

/// Who runs where, as start-up and the command line found it.
inline StartUpValue<ProgramIdentity> Program;

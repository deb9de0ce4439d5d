#include "frame/door_directory.h"

#include "toolkit/door_toolkit.h"
#include "toolkit/os/home_dir.h"

std::string UnsafeDoorDirectoryText() {
  if (Program().home_dir_named || !IsProgramDirectory(Program().home_dir)) return {};
  // The door would write its logs beside other programs, or fail to write them at all.
  return "the program is in " + Program().home_dir +
         ", a directory of programs, not a door directory: set VARORA_DIR to the door "
         "directory (the one that holds VARORA.CFG and the SID lists)";
}

/*
 * Tells a run whose home directory was not named explicitly and lies among program directories why
 * that place is unsuitable.
 */
#include "frame/door_directory.h"

#include "toolkit/door_toolkit.h"
#include "toolkit/os/home_dir.h"

std::string UnsafeDoorDirectoryText() {
  if (Program().home_dir_named || !IsProgramDirectory(Program().home_dir)) return {};
  // The door would fail to write its logs, or write them beside other programs.
  if (!IsSystemProgramDirectory(Program().home_dir))
    return "the door directory " + Program().home_dir +
           " is not writable by this user: the door keeps its logs and rewrites its lists "
           "there (make it writable, or set VARORA_DIR to the door directory)";
  // Both directory checks matched here, so the logs would land beside other programs; a merely
  // unwritable directory got the text above.
  return "the program is in " + Program().home_dir +
         ", a directory of programs, not a door directory: set VARORA_DIR to the door "
         "directory (the one that holds VARORA.CFG and the SID lists)";
}

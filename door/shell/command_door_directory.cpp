#include "door/shell/command_door_directory.h"

#include "frame/door_directory.h"
#include "frame/door_settings.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/home_dir.h"

std::string ChooseCommandDoorDirectory(const std::string& named) {
  // A directory the sysop names is taken as named; the one found from the program's place
  // must not be a directory of programs.
  DoorSettings settings = Settings();
  if (!named.empty()) {
    settings.door_dir = FindHomeDir(named.c_str(), "", nullptr, CurrentDirectory());
    Settings.Set(settings);
    return "";
  }
  settings.door_dir = WithTrailingSlash(Program().home_dir);
  Settings.Set(settings);
  return UnsafeDoorDirectoryText();
}

/*
 * Works out the drop file's kind and directory from the switches at each call, so these must be
 * set first.
 */
#include "toolkit/board/drop_file_choice.h"

#include "toolkit/os/current_directory.h"
#include "toolkit/os/dos_file.h"
#include "toolkit/run/switches.h"
#include "toolkit/text/text.h"

DropFileKind DropFileKindOfName(std::string_view name) {
  std::string upper = UpperStr(name);
  if (upper == "DOOR32.SYS") return DropFileKind::kDoor32Sys;
  if (upper == "DOOR.SYS") return DropFileKind::kDoorSys;
  // At least one character must stand between prefix and extension: DORINFO.DEF has 11 and is
  // refused, DORINFO1.DEF passes with 12.
  if (upper.size() > 11 && upper.starts_with("DORINFO") && upper.ends_with(".DEF"))
    return DropFileKind::kDorinfo;
  return DropFileKind::kUnknown;
}

DropFileKind ChosenDropFileKind() {
  if (Switches().drop_file_switch)
    return DropFileKindOfName(SplitPath(*Switches().drop_file_switch).second);
  return Switches().door_sys_switch ? DropFileKind::kDoorSys : DropFileKind::kDorinfo;
}

std::string NodeDirectory() {
  std::string dir;
  if (Switches().drop_file_switch) dir = SplitPath(*Switches().drop_file_switch).first;
  // A /D: name without a directory part also falls back to the current directory.
  return WithTrailingSlash(dir.empty() ? CurrentDirectory() : dir);
}

std::string NodeExitInfoPath() {
  return DoorFilePath(NodeDirectory(), "EXITINFO.BBS");
}

bool CallerRecordOptional() {
  return ChosenDropFileKind() != DropFileKind::kDorinfo;
}

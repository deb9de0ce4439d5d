#include "toolkit/board/drop_file_choice.h"

DropFileKind DropFileKindOfName(std::string_view name) {
  std::string upper = UpperStr(name);
  if (upper == "DOOR32.SYS") return DropFileKind::kDoor32Sys;
  if (upper == "DOOR.SYS") return DropFileKind::kDoorSys;
  if (upper.size() > 11 && upper.starts_with("DORINFO") && upper.ends_with(".DEF"))
    return DropFileKind::kDorinfo;
  return DropFileKind::kUnknown;
}

DropFileKind ChosenDropFileKind() {
  if (Toolkit.DropFileSwitch) return DropFileKindOfName(SplitPath(*Toolkit.DropFileSwitch).second);
  return Toolkit.DoorSysSwitch ? DropFileKind::kDoorSys : DropFileKind::kDorinfo;
}

std::string NodeDirectory() {
  std::string dir;
  if (Toolkit.DropFileSwitch) dir = SplitPath(*Toolkit.DropFileSwitch).first;
  return WithTrailingSlash(dir.empty() ? CurrentDirectory() : dir);
}

std::string NodeExitInfoPath() {
  return DoorFilePath(NodeDirectory(), "EXITINFO.BBS");
}

bool CallerRecordOptional() {
  return ChosenDropFileKind() != DropFileKind::kDorinfo;
}

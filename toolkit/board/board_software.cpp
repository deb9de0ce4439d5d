#include "toolkit/board/board_software.h"

#include "toolkit/board/call_facts.h"
#include "toolkit/run/run_environment.h"
#include "toolkit/text/text.h"

BoardSoftware SoftwareNamed(std::string_view line4) {
  std::string name = UpperStr(TrimLeading(line4));
  // The name must end at a blank, a slash or the line's end: "WWIV/2" matches, "WWIVNET" does not.
  auto word = [&name](std::string_view first) {
    return name.starts_with(first) &&
           (name.size() == first.size() || name[first.size()] == ' ' || name[first.size()] == '/');
  };
  if (word("SYNCHRONET")) return BoardSoftware::kSynchronet;
  if (word("ENVY")) return BoardSoftware::kEnvy;
  if (word("WWIV")) return BoardSoftware::kWwiv;
  return BoardSoftware::kOther;
}

BoardSoftware CallBoardSoftware() {
  switch (Call().drop_kind) {
    case DropFileKind::kDoor32Sys:
      return SoftwareNamed(Call().drop_written_by);
    case DropFileKind::kDoorSys:
      return Environment().synchronet_node ? BoardSoftware::kSynchronet : BoardSoftware::kOther;
    default:
      return BoardSoftware::kOther;
  }
}

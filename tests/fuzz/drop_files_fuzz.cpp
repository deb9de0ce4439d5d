// Any drop file text, read as DORINFO1.DEF, as DOOR.SYS and as DOOR32.SYS: defaults for what
// is missing or garbled, names within their 35 characters, a port number the line layer can
// take, a DOOR32.SYS call's minutes within a day.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "toolkit/board/drop_files.h"
#include "toolkit/door_toolkit.h"

namespace {

void CheckToolkit() {
  if (Call.UserName.size() > 35 || Call.SysopName.size() > 35) std::abort();
  if (Call.Port < 0 || Call.Port > 255 || Call.LocalMode != (Call.Port == 0)) std::abort();
  if (Switches().PageLength < 1 || Switches().PageLength > 255) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ResetToolkit();
  ParseDorinfo(text);
  CheckToolkit();
  ResetToolkit();
  ParseDoorSys(text);
  CheckToolkit();
  ResetToolkit();
  if (ParseDoor32Sys(text)) {
    if (Call.UserName.size() > 35 || Call.LocalMode) std::abort();
    if (Call.DropMinutes < 1 || Call.DropMinutes > 1440) std::abort();
  }
  return 0;
}

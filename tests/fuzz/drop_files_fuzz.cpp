// Any drop file text, read as DORINFO1.DEF, as DOOR.SYS and as DOOR32.SYS: defaults for what
// is missing or garbled, names within their 35 characters, a port number the line layer can
// take, a DOOR32.SYS call's minutes within a day.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <optional>

#include "toolkit/board/drop_files.h"

namespace {

void CheckFacts(const DropFacts& facts) {
  if (facts.UserName.size() > 35 || facts.SysopName.size() > 35) std::abort();
  if (facts.Port < 0 || facts.Port > 255 || facts.LocalMode != (facts.Port == 0)) std::abort();
  if (facts.DropPageLength < 0 || facts.DropPageLength > 255) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckFacts(ParseDorinfo(text));
  CheckFacts(ParseDoorSys(text));
  if (std::optional<DropFacts> facts = ParseDoor32Sys(text)) {
    if (facts->UserName.size() > 35 || facts->LocalMode) std::abort();
    if (facts->DropMinutes < 1 || facts->DropMinutes > 1440) std::abort();
  }
  return 0;
}

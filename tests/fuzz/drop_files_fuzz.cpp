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
  if (facts.user_name.size() > 35 || facts.sysop_name.size() > 35) std::abort();
  if (facts.port < 0 || facts.port > 255 || facts.local_mode != (facts.port == 0)) std::abort();
  if (facts.drop_page_length < 0 || facts.drop_page_length > 255) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckFacts(ParseDorinfo(text));
  CheckFacts(ParseDoorSys(text));
  if (std::optional<DropFacts> facts = ParseDoor32Sys(text)) {
    if (facts->user_name.size() > 35 || facts->local_mode) std::abort();
    if (facts->drop_minutes < 1 || facts->drop_minutes > 1440) std::abort();
  }
  return 0;
}

// Any VARORA.CFG text: the reader neither crashes nor keeps a setting longer than its line,
// and a file of the right count always leaves usable switches.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "door/configuration.h"
#include "door/door_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int count = ParseConfiguration(std::string_view(reinterpret_cast<const char*>(data), size));
  if (count < 0 || static_cast<std::size_t>(count) > size) std::abort();
  for (const std::string* value : {&Door.CfgNewList10, &Door.CfgNewList25, &Door.CfgFlagsA10})
    if (value->size() > 65) std::abort();
  if (count == 23) {
    if (Door.CfgMenuMode < 1) std::abort();
    if (Door.NotifySwitch && (Door.CfgMsgBoard <= 0 || !Door.CfgMsgBasePath.ends_with("/")))
      std::abort();
  }
  return 0;
}

// Any VARORA.CFG text: the reader neither crashes nor keeps a setting longer than its line,
// and a file of the right count always leaves usable switches.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frame/configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto [settings, count] = ParseConfiguration(
      std::string_view(reinterpret_cast<const char*>(data), size), ExitInfoRecord());
  if (count < 0 || static_cast<std::size_t>(count) > size) std::abort();
  for (const KindSettings& kind : settings.kinds)
    for (const std::string* value : {&kind.new_list, &kind.flags[0]})
      if (value->size() > 65) std::abort();
  if (count == 23) {
    if (settings.cfg_menu_mode < 1) std::abort();
    if (settings.notify_switch &&
        (settings.cfg_msg_board <= 0 || !settings.cfg_msg_base_path.ends_with("/")))
      std::abort();
  }
  return 0;
}

// Fuzz target: any bytes as a display file. Reading it in two pieces cut anywhere must give
// the same steps as reading it whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "toolkit/display_codes.h"

namespace {

std::vector<DisplayAction> Read(const DisplayFields& fields, std::string_view file,
                                std::size_t cut) {
  DisplayCodeReader reader(fields, TextColour{0, 7, false});
  std::vector<DisplayAction> actions;
  reader.Feed(file.substr(0, cut), actions);
  reader.Feed(file.substr(cut), actions);
  reader.Finish(actions);
  // Texts split at the cut are one text when read whole.
  std::vector<DisplayAction> joined;
  for (DisplayAction& action : actions) {
    if (!joined.empty() && action.step == DisplayStep::kText &&
        joined.back().step == DisplayStep::kText) {
      joined.back().text += action.text;
    } else {
      joined.push_back(std::move(action));
    }
  }
  return joined;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t cut = file.empty() ? 0 : data[0] % (file.size() + 1);
  DisplayFields fields;
  fields.record.Set(exitinfo::Handle, file.substr(0, 35));
  if (Read(fields, file, cut) != Read(fields, file, file.size())) std::abort();
  return 0;
}

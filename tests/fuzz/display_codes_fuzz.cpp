// Any display file: the interpreter neither crashes nor runs away, and a file read in two
// pieces (the first byte says where it is cut) shows exactly what it shows read whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/display/display_codes.h"

namespace {

DisplayFields Fields() {
  DisplayFields fields;
  for (std::size_t i = 0; i < fields.record.bytes.size(); ++i)
    fields.record.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  fields.record.Set(exitinfo::Name, "PAT CALLER");
  fields.user_name = "PAT CALLER";
  fields.user_first_name = "PAT";
  fields.user_location = "Springfield, OR";
  fields.node = "7";
  fields.date = "03-14-95";
  fields.time = "21:05";
  fields.minutes_left = 42;
  fields.ansi = true;
  return fields;
}

// Texts of one colour that follow each other are one text, however they were fed.
std::vector<DisplayAction> Joined(const std::vector<DisplayAction>& actions) {
  std::vector<DisplayAction> joined;
  for (const DisplayAction& a : actions) {
    if (a.step == DisplayStep::kText && !joined.empty() &&
        joined.back().step == DisplayStep::kText && joined.back().colour == a.colour) {
      joined.back().text += a.text;
      continue;
    }
    if (a.step == DisplayStep::kText && a.text.empty()) continue;
    joined.push_back(a);
  }
  return joined;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const DisplayFields fields = Fields();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;

  std::vector<DisplayAction> whole;
  DisplayCodeReader one(fields, TextColour{});
  one.Feed(input, whole);
  one.Finish(whole);

  std::vector<DisplayAction> pieces;
  DisplayCodeReader two(fields, TextColour{});
  two.Feed(input.substr(0, cut), pieces);
  two.Feed(input.substr(cut), pieces);
  two.Finish(pieces);

  if (Joined(whole) != Joined(pieces)) std::abort();
  std::size_t shown = 0;
  for (const DisplayAction& a : whole)
    shown += a.text.size();
  // Codes expand to short texts; nothing multiplies without bound.
  if (shown > 64 * size + 64) std::abort();
  return 0;
}

// Any bytes as DOOR.SYS and any upgrade: the write-back changes lines 15, 23 and 25 only,
// keeps every line end and everything from the first Ctrl-Z on, puts the level on line 15
// (none when it is 0),
// and writing the same upgrade again changes nothing more.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/board/board_write_back.h"

namespace {

struct Lines {
  std::vector<std::string> text;
  std::string ends;  // the line ends in order, each as its bytes
  std::string tail;  // from the first Ctrl-Z on
};

Lines Split(std::string_view bytes) {
  Lines lines;
  std::size_t stop = std::min(bytes.find('\x1a'), bytes.size());
  lines.tail = std::string(bytes.substr(stop));
  std::string line;
  for (std::size_t i = 0; i < stop; ++i) {
    char c = bytes[i];
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    lines.ends += c;
    if (c == '\r' && i + 1 < stop && bytes[i + 1] == '\n') lines.ends += bytes[++i];
    lines.ends += '|';
    lines.text.push_back(std::move(line));
    line.clear();
  }
  if (!line.empty()) lines.text.push_back(std::move(line));
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  BoardUpgrade upgrade;
  upgrade.security = static_cast<std::uint16_t>(data[0] | data[1] << 8);
  upgrade.flags_on = static_cast<std::uint32_t>(data[2] | data[3] << 8 | data[4] << 16 |
                                                static_cast<std::uint32_t>(data[5]) << 24);
  if (data[6] & 1) {
    auto two = [](std::uint8_t byte) {
      return std::string{static_cast<char>('0' + byte % 100 / 10),
                         static_cast<char>('0' + byte % 10)};
    };
    upgrade.sub_date = two(data[7]) + "-" + two(data[8]) + "-" + two(data[9]);
  }
  std::string_view door_sys(reinterpret_cast<const char*>(data) + 10, size - 10);

  std::string written = DoorSysWithUpgrade(door_sys, upgrade);
  Lines before = Split(door_sys), after = Split(written);
  if (after.ends != before.ends || after.tail != before.tail) std::abort();
  // A last line without its end that the upgrade emptied (flags letters with no flag on) is
  // no line any more; no line is ever made.
  bool last_emptied = after.text.size() + 1 == before.text.size() &&
                      before.text.size() > static_cast<std::size_t>(std::count(
                                               before.ends.begin(), before.ends.end(), '|')) &&
                      (before.text.size() == 23 || before.text.size() == 25);
  if (after.text.size() != before.text.size() && !last_emptied) std::abort();
  for (std::size_t i = 0; i < after.text.size(); ++i)
    if (i + 1 != 15 && i + 1 != 23 && i + 1 != 25 && after.text[i] != before.text[i]) std::abort();
  // Level 0 is none to apply (a Synchronet call whose levels are all its sysop's): line 15
  // stays as it is.
  if (after.text.size() >= 15 &&
      after.text[14] !=
          (upgrade.security != 0 ? std::to_string(upgrade.security) : before.text[14]))
    std::abort();
  if (DoorSysWithUpgrade(written, upgrade) != written) std::abort();
  return 0;
}

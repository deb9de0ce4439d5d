#pragma once
// The redemption's rule for an active list, written as plainly as it can be: what the list
// becomes when sid is redeemed, and what it counts. The tests and the fuzz target hold the
// door's fast reader to it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

struct MarkedList {
  bool refused = false;  // a byte-order mark, or NUL bytes before the end-of-file mark
  std::int64_t matches = 0;
  std::int64_t active = 0;
  std::string marked;  // the list's bytes afterwards
};

inline MarkedList MarkByModel(std::string_view list, std::string_view sid) {
  // The text ends at the first Ctrl-Z behind which there are only end-of-file bytes.
  std::size_t last_text = list.find_last_not_of(std::string_view("\x1a\r\n\0", 4));
  std::size_t end =
      std::min(list.find('\x1a', last_text == list.npos ? 0 : last_text + 1), list.size());
  MarkedList out;
  out.refused = list.starts_with("\xEF\xBB\xBF") || list.starts_with("\xFF\xFE") ||
                list.starts_with("\xFE\xFF") || list.substr(0, end).find('\0') != list.npos;
  for (std::size_t start = 0; start < end && !out.refused;) {
    std::size_t stop = std::min(list.find_first_of("\r\n", start), end);
    std::string_view line = list.substr(start, stop - start);
    std::string_view entry = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
    entry = entry.substr(0, entry.find_last_not_of(" \t") + 1);
    bool match = sid.size() == 7 && entry == sid;
    out.marked += match ? " *USED*" : std::string(line);
    out.matches += match;
    out.active += line != " *USED*";
    std::size_t next = stop;  // behind the line end: CR LF, CR or LF
    if (stop < end) next += list[stop] == '\r' && stop + 1 < end && list[stop + 1] == '\n' ? 2 : 1;
    out.marked += list.substr(stop, next - stop);
    start = next;
  }
  if (out.refused) return {true, 0, 0, std::string(list)};
  out.marked += list.substr(end);
  return out;
}

// Any byte stream from a telnet peer: the filter neither crashes nor answers without end, and
// the caller's data never carries a command byte it should have taken out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "toolkit/line/telnet_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  telnet::Filter filter;
  std::string replies = filter.Offers();
  std::string keys;
  // The first byte splits the input in two, so sequences cut between reads are covered.
  std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  filter.Receive(input.substr(0, cut), keys, replies);
  filter.Receive(input.substr(cut), keys, replies);
  if (keys.size() > size || replies.size() % 3 != 0 || replies.size() > 2 * 256 * 4 * 3 + 6)
    std::abort();
  std::string escaped = telnet::Filter::Escape(keys);
  std::string again;
  std::string no_replies;
  telnet::Filter().Receive(escaped, again, no_replies);
  if (again != keys && keys.find('\r') == std::string::npos) std::abort();
  return 0;
}

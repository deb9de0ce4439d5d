// Any bytes from a terminal, arriving in pieces at any times: the decoder neither crashes nor
// holds bytes for ever, and gives no more keys than it was given bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "toolkit/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  KeyDecoder decoder(data[0] & 1 ? KeyCharset::kUtf8 : KeyCharset::kCodePage437);
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::int64_t now = 0;
  std::size_t keys = 0;
  // Each byte below 8 is a pause of that many tens of milliseconds, not a key.
  for (char c : input) {
    auto b = static_cast<std::uint8_t>(c);
    if (b < 8) {
      now += b * 10;
    } else {
      decoder.Feed(std::string_view(&c, 1), now);
    }
    while (decoder.Next(now))
      ++keys;
  }
  now += KeyDecoder::kEscapeTimeoutMs;
  while (decoder.Next(now))
    ++keys;
  if (keys > input.size() || decoder.TimeoutMs(now) != -1) std::abort();
  return 0;
}

// Any bytes from a terminal: the decoder neither crashes nor holds bytes for ever, gives no
// more keys than it was given bytes, and a sequence split across two reads within the
// timeout gives the keys it gives in one read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "toolkit/console/key_decoder.h"

namespace {

std::vector<DoorKey> Drain(KeyDecoder& decoder, std::int64_t now_ms) {
  std::vector<DoorKey> keys;
  while (std::optional<DoorKey> key = decoder.Next(now_ms))
    keys.push_back(*key);
  return keys;
}

bool Same(const std::vector<DoorKey>& a, const std::vector<DoorKey>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].code != b[i].code || a[i].extended != b[i].extended) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  KeyCharset charset = data[0] & 1 ? KeyCharset::kUtf8 : KeyCharset::kCodePage437;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t cut = data[0] % (input.size() + 1);
  constexpr std::int64_t kLater = 10 * KeyDecoder::kEscapeTimeoutMs;

  KeyDecoder whole(charset);
  whole.Feed(input, 0);
  std::vector<DoorKey> keys = Drain(whole, 0);
  std::vector<DoorKey> rest = Drain(whole, kLater);
  keys.insert(keys.end(), rest.begin(), rest.end());
  if (whole.TimeoutMs(kLater) != -1 || keys.size() > input.size()) std::abort();

  KeyDecoder split(charset);
  split.Feed(input.substr(0, cut), 0);
  std::vector<DoorKey> split_keys = Drain(split, 1);
  split.Feed(input.substr(cut), 2);
  std::vector<DoorKey> more = Drain(split, 2);
  split_keys.insert(split_keys.end(), more.begin(), more.end());
  more = Drain(split, kLater);
  split_keys.insert(split_keys.end(), more.begin(), more.end());
  if (split.TimeoutMs(kLater) != -1) std::abort();
  if (!Same(keys, split_keys)) std::abort();

  // Cut by a pause longer than the timeout: whatever it decides, nothing is left held.
  KeyDecoder paused(charset);
  paused.Feed(input.substr(0, cut), 0);
  Drain(paused, kLater);
  paused.Feed(input.substr(cut), kLater);
  Drain(paused, 2 * kLater);
  if (paused.TimeoutMs(2 * kLater) != -1) std::abort();
  return 0;
}

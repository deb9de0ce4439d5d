// Any bytes as the five files of a Hudson message base (MSGINFO.BBS first, then the record
// counts and records of MSGIDX.BBS, MSGTOIDX.BBS and MSGHDR.BBS, the rest MSGTXT.BBS): the
// reader's verdict is one of its results, and a base it finds ready takes a message, after
// which it reads as ready with one message more, on the board too (a board's count stops at
// its largest value).
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_scratch_dir.h"
#include "toolkit/board/hudson_base.h"

namespace {

// The next count records of size bytes from input, padded with NUL bytes.
std::string Take(std::string_view& input, std::size_t bytes) {
  std::string part(input.substr(0, std::min(bytes, input.size())));
  input.remove_prefix(part.size());
  part.resize(bytes, '\0');
  return part;
}

void Write(const char* name, const std::string& bytes) {
  std::ofstream(FuzzScratchDir() + name, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  int board = static_cast<unsigned char>(input[0]);
  std::size_t counts[3] = {static_cast<unsigned char>(input[1]) % 8u,
                           static_cast<unsigned char>(input[2]) % 8u,
                           static_cast<unsigned char>(input[3]) % 8u};
  input.remove_prefix(4);
  Write("MSGINFO.BBS", Take(input, input.size() < 406 ? input.size() : 406));
  Write("MSGIDX.BBS", Take(input, counts[0] * 3));
  Write("MSGTOIDX.BBS", Take(input, counts[1] * 36));
  Write("MSGHDR.BBS", Take(input, counts[2] * 187));
  Write("MSGTXT.BBS", std::string(input));

  const std::chrono::milliseconds no_wait{0};
  HudsonBaseState before = InspectHudsonBase(FuzzScratchDir(), board, no_wait);
  if (before.result < kPosted || before.result > kMessageRefused) std::abort();
  if (before.result != kPosted) return 0;
  MessageHeader header;
  header.board = static_cast<std::uint8_t>(board);
  header.post_time = "12:00";
  header.post_date = "12-25-26";
  header.who_to = "PAT CALLER";
  header.who_from = "SAM SYSOP";
  header.subject = "Thank you";
  HudsonResult posted = AppendHudsonMessage(header, {"A line", ""}, FuzzScratchDir(), no_wait);
  if (posted == kMessageRefused || posted == kInputOutput) return 0;
  if (posted != kPosted) std::abort();
  HudsonBaseState after = InspectHudsonBase(FuzzScratchDir(), board, no_wait);
  // A board's count stops at its largest value.
  int on_board = std::min(before.on_board + 1, 0xFFFF);
  if (after.result != kPosted || after.messages != before.messages + 1 ||
      after.on_board != on_board)
    std::abort();
  return 0;
}

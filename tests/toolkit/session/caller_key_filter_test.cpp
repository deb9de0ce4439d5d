/*
 * Feeds raw bytes with their arrival times to CallerKeyFilter and checks the keys that come out:
 * line ends folded into one Enter, cursor and editing sequences turned into scan codes, and a lone
 * Esc told from the start of a sequence by the time that passes. The time is an argument, so no
 * test has to wait. Decode plays a whole stream and gives its keys as text; the last test looks at
 * the timeout and Flush directly.
 */
#include "toolkit/session/caller_key_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Clock = CallerKeyFilter::Clock;
using std::chrono::milliseconds;

struct Chunk {
  int at_ms;
  std::string bytes;
};

// Keys as text: a plain key as its character (Enter "<CR>", backspace "<BS>", Esc "<ESC>"),
// an extended key as "#" and its scan code.
std::string Show(const DoorKey& key) {
  // Tested first, because a scan code can equal a character: 72 is cursor up as an extended key
  // but H as a plain one.
  if (key.extended) return "#" + std::to_string(key.code);
  switch (key.code) {
    case 13:
      return "<CR>";
    case 8:
      return "<BS>";
    case 27:
      return "<ESC>";
    default:
      return std::string(1, static_cast<char>(key.code));
  }
}

// Feeds the chunks at their times, taking the keys ready after each, then looks again once
// every timeout has passed.
std::string Decode(const std::vector<Chunk>& chunks) {
  CallerKeyFilter filter;
  Clock::time_point start{};
  std::string keys;
  auto take = [&](Clock::time_point now) {
    // One chunk can hold several keys, so Next is asked until it has none. An unfinished sequence
    // stays in the filter for the next chunk.
    while (auto key = filter.Next(now))
      keys += Show(*key);
  };
  for (const Chunk& chunk : chunks) {
    filter.Feed(chunk.bytes, start + milliseconds(chunk.at_ms));
    take(start + milliseconds(chunk.at_ms));
  }
  // Moves the clock on by the full timeout, so a waiting Esc comes out as a key and an unfinished
  // sequence is dropped. There must be at least one chunk, since back() is read here.
  take(start + milliseconds(chunks.back().at_ms) + CallerKeyFilter::kSequenceTimeout);
  return keys;
}

TEST(CallerKeyFilterTest, DecodesTheCallersStream) {
  struct Case {
    const char* what;
    std::vector<Chunk> chunks;
    std::string keys;
  };
  // The gaps lie on either side of the timeout: reads 50 ms apart still form one sequence, but
  // after 400 ms the Esc is a key and [A is text. No key is taken in between, so the filter has to
  // settle the old Esc itself when the late bytes come.
  const Case cases[] = {
      {"CR LF is one Enter", {{0, "a\r\nb"}}, "a<CR>b"},
      {"CR NUL is one Enter", {{0, std::string("a\r\0b", 4)}}, "a<CR>b"},
      {"lone LF is Enter", {{0, "a\nb\n"}}, "a<CR>b<CR>"},
      {"lone CR is Enter", {{0, "a\rb\r"}}, "a<CR>b<CR>"},
      {"CR LF split across reads", {{0, "a\r"}, {40, "\nb"}}, "a<CR>b"},
      {"two Enters stay two", {{0, "\r\r\n\n"}}, "<CR><CR><CR>"},
      {"NUL alone is dropped", {{0, std::string("a\0b", 3)}}, "ab"},
      {"BS and DEL are backspace", {{0, "a\x08\x7f"}}, "a<BS><BS>"},
      {"cursor keys", {{0, "\x1b[A\x1b[B\x1b[C\x1b[D"}}, "#72#80#77#75"},
      {"cursor keys in SS3 form", {{0, "\x1bOA\x1bOD"}}, "#72#75"},
      {"editing keys",
       {{0, "\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[1~\x1b[4~\x1b[H\x1b[F"}},
       "#82#83#73#81#71#79#71#79"},
      {"a modified cursor key", {{0, "\x1b[1;5A"}}, "#72"},
      {"unknown sequences are dropped", {{0, "a\x1b[15~\x1b[?25h\x1bOPb"}}, "ab"},
      {"sequence split across reads", {{0, "x\x1b"}, {50, "["}, {100, "Ay"}}, "x#72y"},
      {"lone Esc after the timeout", {{0, "\x1b"}}, "<ESC>"},
      {"Esc then a letter", {{0, "\x1bq"}}, "<ESC>q"},
      {"Esc Esc", {{0, "\x1b\x1b"}}, "<ESC><ESC>"},
      {"unfinished sequence is dropped, not typed", {{0, "\x1b[12"}, {1000, "z"}}, "z"},
      {"a control byte breaks a sequence", {{0, "\x1b[1\rq"}}, "<CR>q"},
      {"late rest of a sequence is typed", {{0, "\x1b"}, {400, "[A"}}, "<ESC>[A"},
      {"over-long sequence is dropped", {{0, "\x1b[" + std::string(40, '1') + "Ab"}}, "b"},
      {"code page 437 bytes pass", {{0, "\x81\xe1"}}, "\x81\xe1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c.chunks), c.keys) << c.what;
}

TEST(CallerKeyFilterTest, TimeoutAndFlush) {
  CallerKeyFilter filter;
  Clock::time_point start{};
  EXPECT_EQ(filter.TimeoutMs(start), -1);
  filter.Feed("\x1b", start);
  EXPECT_FALSE(filter.Next(start + milliseconds(100)));
  // Of 300 ms, 100 have passed and 200 remain. With nothing waiting the result is -1, which poll()
  // takes as no limit.
  EXPECT_EQ(filter.TimeoutMs(start + milliseconds(100)), 200);
  filter.Flush();  // end of input: the Esc is a key at once
  auto key = filter.Next(start + milliseconds(100));
  ASSERT_TRUE(key);
  EXPECT_EQ(key->code, 27);
  EXPECT_EQ(filter.TimeoutMs(start + milliseconds(100)), -1);
}

}  // namespace

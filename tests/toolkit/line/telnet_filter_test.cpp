/*
 * Feeds telnet byte sequences to a filter and compares both results: the keys left for the door
 * and the replies owed to the caller. Each table case runs in one piece and again byte by byte, so
 * a command split between two Receive calls must give the same result as a whole one. The later
 * tests cover the opening offers, the escaping of output and a limit on the replies to random
 * input.
 */
#include "toolkit/line/telnet_filter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace telnet;

// Takes ints so that values such as 0xFF need no cast at the call, and keeps zero bytes, at which
// a string made from a plain literal would end.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values)
    out += static_cast<char>(v);
  return out;
}

constexpr int kNaws = 31;
constexpr int kTerminalType = 24;
constexpr int kNop = 241;
constexpr int kGoAhead = 249;
constexpr int kAreYouThere = 246;

struct Outcome {
  std::string keys;
  std::string replies;
};

// A filter that has made its offers, fed the input in one piece or byte by byte.
Outcome Feed(const std::string& input, bool byte_by_byte) {
  Filter filter;
  // The offers come first because they decide how later answers are read: after WILL ECHO has been
  // sent, the caller's DO ECHO is an agreement and gets no reply.
  filter.Offers();
  Outcome out;
  if (!byte_by_byte) {
    filter.Receive(input, out.keys, out.replies);
  } else {
    // Receive appends to both strings, so the pieces add up to the same totals as a single call.
    for (char c : input)
      filter.Receive(std::string(1, c), out.keys, out.replies);
  }
  return out;
}

TEST(TelnetFilterTest, InputAndAnswers) {
  struct Case {
    const char* name;
    std::string input;
    std::string keys;
    std::string replies;
  };
  // A reply is due only when an option changes or a request is refused. DO, DONT, DO for echo
  // after the offer gives nothing, WONT, WILL: the first only agrees, the other two change the
  // state. Refusals are counted too: six DO requests for the terminal type get four WONT replies,
  // and the last two get none.
  const Case cases[] = {
      {"plain text and high bytes pass", "SID 1234\x82\xC9", "SID 1234\x82\xC9", ""},
      {"IAC IAC is one 0xFF", Bytes({'a', kIac, kIac, 'b'}), Bytes({'a', 0xFF, 'b'}), ""},
      {"CR NUL becomes CR, CR LF stays", Bytes({'\r', 0, 'x', '\r', '\n'}), "\rx\r\n", ""},
      {"a NUL not after CR is data", Bytes({0, 'x'}), Bytes({0, 'x'}), ""},
      {"commands are dropped",
       Bytes({kIac, kNop, 'a', kIac, kGoAhead, kIac, kAreYouThere, kIac, 'A', 'b'}), "ab", ""},
      {"subnegotiation is stripped, escaped 0xFF inside too",
       Bytes({kIac, kSb, kNaws, 0, 80, kIac, kIac, 24, kIac, kSe, 'k'}), "k", ""},
      {"an unterminated subnegotiation gives way to the next command",
       Bytes({kIac, kSb, kNaws, 1, 2, kIac, kWill, kNaws, 'k'}), "k", Bytes({kIac, kDont, kNaws})},
      {"SE outside a subnegotiation is dropped", Bytes({kIac, kSe, 'k'}), "k", ""},
      {"agreement to the offers needs no answer",
       Bytes({kIac, kDo, kEcho, kIac, kDo, kSuppressGoAhead}), "", ""},
      {"refusal of an offer needs no answer", Bytes({kIac, kDont, kEcho}), "", ""},
      {"echo agreed, then switched off and on again",
       Bytes({kIac, kDo, kEcho, kIac, kDont, kEcho, kIac, kDo, kEcho}), "",
       Bytes({kIac, kWont, kEcho, kIac, kWill, kEcho})},
      {"what the door does not do is refused", Bytes({kIac, kDo, kTerminalType}), "",
       Bytes({kIac, kWont, kTerminalType})},
      {"the caller's window size is refused", Bytes({kIac, kWill, kNaws}), "",
       Bytes({kIac, kDont, kNaws})},
      {"the caller's echo is refused", Bytes({kIac, kWill, kEcho}), "",
       Bytes({kIac, kDont, kEcho})},
      {"the caller's suppress-go-ahead is accepted once",
       Bytes({kIac, kWill, kSuppressGoAhead, kIac, kWill, kSuppressGoAhead}), "",
       Bytes({kIac, kDo, kSuppressGoAhead})},
      {"binary is accepted both ways", Bytes({kIac, kDo, kBinary, kIac, kWill, kBinary}), "",
       Bytes({kIac, kWill, kBinary, kIac, kDo, kBinary})},
      {"the caller withdrawing what was never on needs no answer", Bytes({kIac, kWont, kNaws}), "",
       ""},
      {"the caller withdrawing what was on is confirmed",
       Bytes({kIac, kWill, kSuppressGoAhead, kIac, kWont, kSuppressGoAhead}), "",
       Bytes({kIac, kDo, kSuppressGoAhead, kIac, kDont, kSuppressGoAhead})},
      {"a peer that keeps asking is answered a few times only",
       Bytes({kIac, kDo, kTerminalType, kIac, kDo, kTerminalType, kIac, kDo, kTerminalType, kIac,
              kDo, kTerminalType, kIac, kDo, kTerminalType, kIac, kDo, kTerminalType}),
       "",
       Bytes({kIac, kWont, kTerminalType, kIac, kWont, kTerminalType, kIac, kWont, kTerminalType,
              kIac, kWont, kTerminalType})},
      {"a sequence cut off at the end leaves nothing behind", Bytes({'k', kIac, kSb, kNaws, 0}),
       "k", ""},
  };
  for (const Case& c : cases) {
    // The whole input goes first, so a case that fails only byte by byte points to state lost
    // between calls.
    for (bool byte_by_byte : {false, true}) {
      Outcome out = Feed(c.input, byte_by_byte);
      EXPECT_EQ(out.keys, c.keys) << c.name << (byte_by_byte ? " (byte by byte)" : "");
      EXPECT_EQ(out.replies, c.replies) << c.name << (byte_by_byte ? " (byte by byte)" : "");
    }
  }
}

TEST(TelnetFilterTest, OffersAreMadeOnce) {
  Filter filter;
  EXPECT_EQ(filter.Offers(), Bytes({kIac, kWill, kEcho, kIac, kWill, kSuppressGoAhead}));
  // A second call returns nothing, so asking again cannot restart the negotiation.
  EXPECT_EQ(filter.Offers(), "");
}

TEST(TelnetFilterTest, EscapeDoublesIac) {
  // Only 0xFF is doubled: two of them become four, while 0xFE passes as it is.
  EXPECT_EQ(Filter::Escape(Bytes({'a', 0xFF, 0xFF, 'b', 0xFE})),
            Bytes({'a', 0xFF, 0xFF, 0xFF, 0xFF, 'b', 0xFE}));
  EXPECT_EQ(Filter::Escape(""), "");
}

// Whatever a peer sends, the answers stay bounded: no negotiation can run forever.
TEST(TelnetFilterTest, RandomInputGetsBoundedAnswers) {
  // The fixed seed makes a failing sequence come back on the next run.
  std::mt19937 random(1143);
  std::uniform_int_distribution<int> pick(0, 7);
  const int kInteresting[] = {kIac, kWill, kWont, kDo, kDont, kSb, kSe, 0};
  Filter filter;
  filter.Offers();
  std::string keys;
  std::string replies;
  for (int round = 0; round < 2000; ++round) {
    std::string input;
    // About one byte in eight is arbitrary and the others come from the table, so commands, broken
    // sequences and varied option codes turn up often.
    for (int i = 0; i < 64; ++i)
      input += static_cast<char>(pick(random) == 0 ? random() & 0xFF : kInteresting[pick(random)]);
    filter.Receive(input, keys, replies);
  }
  // The limit is 6144 bytes: three bytes a reply, at most four replies, 256 option codes, and both
  // the door's and the caller's side of each option. The input is 128000 bytes, so replies that
  // grew with it would soon pass the limit.
  EXPECT_LE(replies.size(), 2u * 256 * 4 * 3);
}

}  // namespace

/*
 * Checks OpenLine, which chooses the kind of line from its name and the character set from
 * Environment. The fixture joins two sockets: door_ is the descriptor given out in the line names,
 * and caller_ reads and types at the other end. Environment is shared by the whole program, so it
 * is reset before and after each test.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tests/support/start_up_values.h"
#include "tests/toolkit/line/line_test_peer.h"
#include "toolkit/line/line.h"
#include "toolkit/run/run_environment.h"

namespace {

class LineFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Environment.Set(RunEnvironment());
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    door_ = fds[0];
    caller_ = std::make_unique<LinePeer>(fds[1]);
  }
  void TearDown() override {
    Environment.Set(RunEnvironment());
    ::close(door_);
  }

  int door_ = -1;
  std::unique_ptr<LinePeer> caller_;
};

TEST_F(LineFactoryTest, OpensOnlyWellFormedLineNames) {
  int master = -1;
  int slave = -1;
  char device[256];
  ASSERT_EQ(::openpty(&master, &slave, device, nullptr, nullptr), 0);
  std::string fd = std::to_string(door_);
  struct Case {
    std::string line_name;
    bool opens;
  };
  // The prefix must be in lower case and be followed by digits alone: a sign, a blank or a
  // trailing letter is refused. 99999999 is well formed, but no such descriptor is open.
  const Case cases[] = {
      {"socket:" + fd, true},
      {"telnet:" + fd, true},
      {device, true},
      {"socket:", false},
      {"socket:x" + fd, false},
      {"socket:-1", false},
      {"socket: " + fd, false},
      {"telnet:" + fd + "x", false},
      {"SOCKET:" + fd, false},
      {"socket:99999999", false},
      {"COM1", false},
      {"ttyS0", false},
      {"/dev/ttyVARORA-none", false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Line> line = OpenLine(c.line_name, 38400, true);
    EXPECT_EQ(line != nullptr, c.opens) << c.line_name;
    // Closing with true leaves the descriptor open, so the next case can open door_ again.
    if (line) line->Close(true);
  }
  ::close(master);
  ::close(slave);
}

TEST_F(LineFactoryTest, Utf8OutputAndInputWhenAsked) {
  Change(Environment, [](RunEnvironment& e) { e.charset = "utf8"; });
  std::unique_ptr<Line> line = OpenLine("socket:" + std::to_string(door_), 0, false);
  ASSERT_TRUE(line);
  // Box art and accents become UTF-8; text, control bytes and ANSI sequences stay as they are.
  std::string sent = "\xC9\xCD\xBB \x82t\x82 \x1B[1;33mok\r\n\x07\x7F";
  std::string wire = "\u2554\u2550\u2557 \u00E9t\u00E9 \x1B[1;33mok\r\n\x07\u2302";
  EXPECT_EQ(line->Send(sent), SendResult::kSent);
  EXPECT_EQ(caller_->Read(wire.size()), wire);

  // What the caller types comes back as code page 437, also split across reads; a
  // character the PC did not have is '?', a byte that is no UTF-8 stays as it came.
  std::string keys;
  // This is the first half of a two-byte character: the call succeeds without giving a key, and
  // 0xA9 in the next read completes it to 0x82.
  caller_->Send("\xC3");
  EXPECT_TRUE(ReceiveWhenReady(*line, keys));
  caller_->Send(
      "\xA9"
      "A\u20AC\x82"
      "B\xC3"
      "C");
  EXPECT_TRUE(ReceiveWhenReady(*line, keys));
  EXPECT_EQ(keys,
            "\x82"
            "A?\x82"
            "B\xC3"
            "C");
  line->Close(true);
}

TEST_F(LineFactoryTest, CodePage437AsItStandsByDefault) {
  // An unknown name such as latin1 leaves the bytes alone, just as cp437 does.
  for (const char* charset : {"", "cp437", "latin1"}) {
    Change(Environment, [&](RunEnvironment& e) { e.charset = charset; });
    std::unique_ptr<Line> line = OpenLine("socket:" + std::to_string(door_), 0, false);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Send("\xC9\xCD\xBB"), SendResult::kSent);
    EXPECT_EQ(caller_->Read(3), "\xC9\xCD\xBB") << charset;
    line->Close(true);
  }
}

}  // namespace

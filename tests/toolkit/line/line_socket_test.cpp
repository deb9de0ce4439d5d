/*
 * Checks the socket and Telnet lines over a pair of connected local sockets, with the line on one
 * end and the test as the caller on the other. The plain socket tests cover bytes passing
 * unchanged, a caller who hangs up, and descriptors that must be refused. Two tests fill the
 * connection until a send cannot go on, and end it by timeout or by signal. The Telnet tests add
 * the option exchange, which starts as soon as the line is opened.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include "tests/toolkit/line/line_test_peer.h"
#include "toolkit/line/line.h"
#include "toolkit/line/utf8_line.h"
#include "toolkit/os/carrier_signal.h"

namespace {

struct Pair {
  int door = -1;
  int caller = -1;
};

Pair SocketPair() {
  int fds[2];
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  return {fds[0], fds[1]};
}

// Takes ints so that values above 127 can be listed without a narrowing error, and builds the
// string byte by byte so that a 0 does not end it.
std::string Iac(std::initializer_list<int> values) {
  std::string out;
  for (int v : values)
    out += static_cast<char>(v);
  return out;
}

constexpr int kIac = 255, kWill = 251, kWont = 252, kDo = 253, kDont = 254, kSb = 250;
constexpr int kEcho = 1, kSga = 3, kNaws = 31, kTerminalType = 24;

TEST(SocketLineTest, BytesPassAsTheyAre) {
  Pair pair = SocketPair();
  std::unique_ptr<Line> line = OpenSocketLine(pair.door);
  ASSERT_TRUE(line);
  LinePeer caller(pair.caller);
  // This includes 0 and 255: a plain socket line must not double 255 as the Telnet line does.
  std::string all_bytes;
  for (int b = 0; b < 256; ++b)
    all_bytes += static_cast<char>(b);
  EXPECT_EQ(line->Send(all_bytes), SendResult::kSent);
  EXPECT_EQ(caller.Read(256), all_bytes);
  caller.Send(Iac({'1', kIac, 0, '\r'}));
  std::string keys;
  EXPECT_TRUE(ReceiveWhenReady(*line, keys));
  EXPECT_EQ(keys, Iac({'1', kIac, 0, '\r'}));
  EXPECT_FALSE(line->CarrierLost());
  line->Close(true);
}

TEST(SocketLineTest, HangUpIsLostCarrier) {
  Pair pair = SocketPair();
  std::unique_ptr<Line> line = OpenSocketLine(pair.door);
  ASSERT_TRUE(line);
  {
    // The peer closes its end when this scope ends, with "bye" sent but not yet read.
    LinePeer caller(pair.caller);
    caller.Send("bye");
  }
  EXPECT_FALSE(line->CarrierLost());  // what the caller typed last is read first
  std::string keys;
  // Receive reports the hang-up and still hands over the bytes that came before it.
  EXPECT_FALSE(line->Receive(keys));
  EXPECT_EQ(keys, "bye");
  EXPECT_TRUE(line->CarrierLost());
  EXPECT_EQ(line->Send("anyone?"), SendResult::kCarrierLost);
  line->Close(false);
}

TEST(SocketLineTest, SendToClosedPeerIsLostCarrier) {
  Pair pair = SocketPair();
  std::unique_ptr<Line> line = OpenSocketLine(pair.door);
  ASSERT_TRUE(line);
  ::close(pair.caller);
  // Writing to a closed peer raises SIGPIPE by default, which would end the test program; the loss
  // has to come back as a result.
  EXPECT_EQ(line->Send(std::string(100000, 'x')), SendResult::kCarrierLost);
  EXPECT_TRUE(line->CarrierLost());
  line->Close(false);
}

TEST(SocketLineTest, OnlyAConnectedSocketOpens) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  int unconnected = ::socket(AF_INET, SOCK_STREAM, 0);
  // Duplicating and closing again gives a number that was valid a moment ago and is no longer
  // open.
  int closed = ::dup(0);
  ::close(closed);
  for (int fd : {pipe_fds[0], unconnected, closed, -1}) {
    EXPECT_FALSE(OpenSocketLine(fd)) << fd;
    EXPECT_FALSE(OpenTelnetLine(fd)) << fd;
  }
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
  ::close(unconnected);
}

TEST(SocketLineTest, PeerThatReadsNothingStallsTheSend) {
  using Opener = std::unique_ptr<Line> (*)(int);
  const Opener openers[] = {
      OpenSocketLine,
      OpenTelnetLine,
      [](int fd) { return WrapUtf8Line(OpenTelnetLine(fd)); },
  };
  for (Opener open : openers) {
    Pair pair = SocketPair();
    LinePeer caller(pair.caller);
    std::unique_ptr<Line> line = open(pair.door);
    ASSERT_TRUE(line);
    line->SetStallTimeout(std::chrono::milliseconds(200));
    // Four mebibytes are meant to be more than the sockets buffer, and the caller never reads, so
    // the send gets stuck and gives up after 200 ms without progress. The wrapped line has to pass
    // on both the timeout and the result.
    EXPECT_EQ(line->Send(std::string(4 << 20, '\xDB')), SendResult::kStalled);
    line->Close(false);
  }
}

// The board's SIGHUP must end a send that waits on a line that takes nothing, long before
// the stall timeout: the board kills the door within seconds.
TEST(SocketLineTest, HangUpSignalEndsAStalledSend) {
  // Runs in a child process, so the signal handlers do not stay behind in the other tests. The
  // signal is sent to the very thread that is blocked in Send. The caller's end stays open, so
  // kCarrierLost can only come from the signal, and a send that ignored it would end as kStalled
  // after 30 seconds.
  EXPECT_EXIT(
      {
        InstallCarrierSignals();
        Pair pair = SocketPair();
        std::unique_ptr<Line> line = OpenSocketLine(pair.door);
        line->SetStallTimeout(std::chrono::seconds(30));
        pthread_t door = ::pthread_self();
        std::thread board([door] {
          ::poll(nullptr, 0, 200);
          ::pthread_kill(door, SIGHUP);
        });
        SendResult result = line->Send(std::string(4 << 20, 'x'));
        board.join();
        std::exit(result == SendResult::kCarrierLost ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Opening the line sends an offer of six bytes, which a test has to read before it looks at later
// output.
class TelnetLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Pair pair = SocketPair();
    line_ = OpenTelnetLine(pair.door);
    ASSERT_TRUE(line_);
    caller_ = std::make_unique<LinePeer>(pair.caller);
  }
  void TearDown() override {
    if (line_) line_->Close(false);
  }

  std::unique_ptr<Line> line_;
  std::unique_ptr<LinePeer> caller_;
};

TEST_F(TelnetLineTest, NegotiatesAndPassesTheCallersKeys) {
  EXPECT_EQ(caller_->Read(6), Iac({kIac, kWill, kEcho, kIac, kWill, kSga}));
  // The two DOs accept what the line offered and get no answer. NAWS and the terminal type are
  // refused with DONT and WONT. Among the keys, a doubled 255 becomes one and the 0 after CR is
  // dropped.
  caller_->Send(Iac({kIac, kDo, kEcho, kIac, kDo, kSga, kIac, kWill, kNaws, kIac, kDo,
                     kTerminalType, '4', '2', kIac, kIac, '\r', 0}));
  std::string keys;
  EXPECT_TRUE(ReceiveWhenReady(*line_, keys));
  EXPECT_EQ(keys, Iac({'4', '2', 0xFF, '\r'}));
  EXPECT_EQ(caller_->Read(6), Iac({kIac, kDont, kNaws, kIac, kWont, kTerminalType}));
  EXPECT_TRUE(caller_->Quiet());
}

TEST_F(TelnetLineTest, OutputDoublesIac) {
  caller_->Read(6);
  EXPECT_EQ(line_->Send(Iac({'a', 0xFF, 'b'})), SendResult::kSent);
  EXPECT_EQ(caller_->Read(4), Iac({'a', 0xFF, 0xFF, 'b'}));
}

TEST_F(TelnetLineTest, PeerSendingOnlyNegotiationGivesNoKeys) {
  caller_->Read(6);
  // WILL SGA is answered with DO. The window size between SB and its end, and the bare command
  // after it, are swallowed.
  caller_->Send(Iac({kIac, kWill, kSga, kIac, kSb, kNaws, 0, 80, 0, 24, kIac, 240, kIac, 241}));
  std::string keys;
  // True means that the line is still up, not that a key arrived.
  EXPECT_TRUE(ReceiveWhenReady(*line_, keys));
  EXPECT_EQ(keys, "");
  EXPECT_EQ(caller_->Read(3), Iac({kIac, kDo, kSga}));
  EXPECT_FALSE(line_->CarrierLost());
}

TEST_F(TelnetLineTest, CloseInTheMiddleOfASequenceIsLostCarrier) {
  caller_->Read(6);
  // The sequence is never finished: the k before it must still be delivered, and none of its bytes
  // may turn up as keys.
  caller_->Send(Iac({'k', kIac, kSb, kNaws, 0}));
  caller_->Close();
  std::string keys;
  EXPECT_FALSE(ReceiveWhenReady(*line_, keys));
  EXPECT_EQ(keys, "k");
  EXPECT_TRUE(line_->CarrierLost());
}

}  // namespace

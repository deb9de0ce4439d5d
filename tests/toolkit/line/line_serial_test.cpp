#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "tests/support/scratch_dir.h"
#include "tests/toolkit/line/line_test_peer.h"
#include "toolkit/line/line.h"

namespace {

// A pseudo-terminal stands in for the modem: the door opens the slave by its path, the test
// is the caller on the master. The test keeps a slave descriptor of its own to look at the
// settings the line leaves.
class SerialLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int master = -1;
    char name[256];
    ASSERT_EQ(::openpty(&master, &slave_, name, nullptr, nullptr), 0);
    device_ = name;
    caller_ = std::make_unique<LinePeer>(master);
    ASSERT_EQ(::tcgetattr(slave_, &original_), 0);
  }
  void TearDown() override { ::close(slave_); }

  termios Settings() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return now;
  }

  int slave_ = -1;
  std::string device_;
  std::unique_ptr<LinePeer> caller_;
  termios original_{};
};

TEST_F(SerialLineTest, BytesBothWaysOnARawLine) {
  std::unique_ptr<Line> line = OpenSerialLine(device_, 38400, true);
  ASSERT_TRUE(line);
  termios raw = Settings();
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(raw.c_oflag & OPOST);
  EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(raw.c_cflag & (PARENB | CSTOPB));
  EXPECT_TRUE(raw.c_cflag & CRTSCTS);

  std::string screen = "Hello\r\n\xC9\xCD\xBB\x1B[1;33m\n";
  EXPECT_EQ(line->Send(screen), SendResult::kSent);
  EXPECT_EQ(caller_->Read(screen.size()), screen);
  caller_->Send("1234567\r\x03\x7F");
  std::string keys;
  EXPECT_TRUE(ReceiveWhenReady(*line, keys));
  EXPECT_EQ(keys, "1234567\r\x03\x7F");
  // A pseudo-terminal reports no modem lines: the carrier is there until it hangs up.
  EXPECT_FALSE(line->CarrierLost());
  line->Close(true);
}

TEST_F(SerialLineTest, SpeedFromTheDropFile) {
  struct Case {
    long baud;
    speed_t speed;
    bool flow_control;
  };
  const Case cases[] = {
      {9600, B9600, true},
      {14400, B19200, false},
      {28800, B38400, true},
      {33600, B38400, true},
      {115200, B115200, false},
      {5000000, B921600, true},
      {0, cfgetospeed(&original_), true},  // no rate given: the board's rate stays
  };
  for (const Case& c : cases) {
    std::unique_ptr<Line> line = OpenSerialLine(device_, c.baud, c.flow_control);
    ASSERT_TRUE(line) << c.baud;
    termios set = Settings();
    EXPECT_EQ(cfgetospeed(&set), c.speed) << c.baud;
    EXPECT_EQ(cfgetispeed(&set), c.speed) << c.baud;
    EXPECT_EQ((set.c_cflag & CRTSCTS) != 0, c.flow_control) << c.baud;
    line->Close(true);
  }
}

TEST_F(SerialLineTest, CloseRestoresTheSettings) {
  for (bool keep_open : {true, false}) {
    std::unique_ptr<Line> line = OpenSerialLine(device_, 2400, true);
    ASSERT_TRUE(line);
    line->Close(keep_open);
    termios after = Settings();
    EXPECT_EQ(after.c_lflag, original_.c_lflag) << keep_open;
    EXPECT_EQ(after.c_iflag, original_.c_iflag) << keep_open;
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&original_)) << keep_open;
    EXPECT_EQ(after.c_cflag & ~static_cast<tcflag_t>(HUPCL),
              original_.c_cflag & ~static_cast<tcflag_t>(HUPCL))
        << keep_open;
    // Left open, the line must not hang up when the descriptor closes.
    if (keep_open) {
      EXPECT_FALSE(after.c_cflag & HUPCL);
    }
  }
}

TEST_F(SerialLineTest, HangUpIsLostCarrier) {
  std::unique_ptr<Line> line = OpenSerialLine(device_, 38400, true);
  ASSERT_TRUE(line);
  caller_->Close();
  EXPECT_TRUE(line->CarrierLost());
  std::string keys;
  EXPECT_FALSE(line->Receive(keys));
  EXPECT_EQ(line->Send("x"), SendResult::kCarrierLost);
  line->Close(true);
}

TEST(SerialLineOpenTest, NoSuchDeviceOrNotATerminal) {
  ScratchDir dir;
  dir.Write("notatty", "plain file");
  for (const std::string& device :
       {std::string("/dev/ttyVARORA-none"), dir.path() + "notatty", dir.path()}) {
    EXPECT_FALSE(OpenSerialLine(device, 38400, true)) << device;
  }
}

}  // namespace

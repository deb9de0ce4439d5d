/*
 * Runs a line from OpenDescriptorLine over descriptors the test owns, first two pipes and then a
 * pseudo-terminal. Bytes go in at the far end and come out of Receive. Both tests also look at the
 * state of the descriptor itself, since Close has to put back the flags and terminal mode it
 * found.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "toolkit/line/line_stdio.h"

namespace {

TEST(StdioLineTest, EndOfInputAfterTheLastKeys) {
  int keys[2], screen[2];
  ASSERT_EQ(::pipe(keys), 0);
  ASSERT_EQ(::pipe(screen), 0);
  auto line = OpenDescriptorLine(keys[0], screen[1]);
  std::string got;
  EXPECT_TRUE(line->Receive(got));  // nothing yet, and no wait for it
  EXPECT_EQ(got, "");
  ASSERT_EQ(::write(keys[1], "bye", 3), 3);
  ::close(keys[1]);
  // The write end is closed, but three bytes are still in the pipe, so the loss may show only
  // after Receive has handed them over and met the end.
  EXPECT_FALSE(line->CarrierLost());  // keys still unread
  line->Receive(got);
  EXPECT_EQ(got, "bye");
  EXPECT_FALSE(line->Receive(got));
  EXPECT_TRUE(line->CarrierLost());
  line->Close(true);
  EXPECT_EQ(::fcntl(keys[0], F_GETFL) & O_NONBLOCK, 0);  // as it was found
  for (int fd : {keys[0], screen[0], screen[1]})
    ::close(fd);
}

TEST(StdioLineTest, TerminalInRawModeUntilClosed) {
  int board, door;
  ASSERT_EQ(::openpty(&board, &door, nullptr, nullptr, nullptr), 0);
  auto line = OpenDescriptorLine(door, door);
  termios mode{};
  ::tcgetattr(door, &mode);
  EXPECT_EQ(mode.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(mode.c_iflag & (ICRNL | IXON), 0u);
  ASSERT_EQ(::write(board, "\x03\r", 2), 2);  // Ctrl-C is a key, CR is not made LF
  std::string got;
  // Receive does not wait, so poll holds the test until the keys have come through.
  pollfd ready{door, POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, 5000), 1);
  line->Receive(got);
  EXPECT_EQ(got, "\x03\r");
  EXPECT_EQ(line->Send("hi\r\n"), SendResult::kSent);
  line->Close(true);
  ::tcgetattr(door, &mode);
  EXPECT_NE(mode.c_lflag & ICANON, 0u);
  ::close(door);
  ::close(board);
}

}  // namespace

// The caller on a pseudo-terminal, as boards hand one to native doors (in cooked mode), and
// the board's hang-up signals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"

namespace {

using Clock = std::chrono::steady_clock;

class TerminalCall {
 public:
  explicit TerminalCall(const ScratchDoor& door) {
    if (::openpty(&board_, &door_side_, nullptr, nullptr, nullptr) != 0) return;
    std::string program = door.door_dir() + "varora";
    std::vector<std::string> env = DoorEnvironment({});
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();  // the terminal is the line, not a controlling terminal
      ::dup2(door_side_, 0);
      ::dup2(door_side_, 1);
      ::dup2(::open("/dev/null", O_WRONLY), 2);
      if (::chdir(door.node_dir().c_str()) != 0) ::_exit(127);
      std::vector<char*> envp;
      for (std::string& e : env)
        envp.push_back(e.data());
      envp.push_back(nullptr);
      char node[] = "7";
      char* argv[] = {program.data(), node, nullptr};
      ::execve(program.c_str(), argv, envp.data());
      ::_exit(127);
    }
  }
  ~TerminalCall() {
    if (pid_ > 0 && exit_code_ == -2) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(board_);
    ::close(door_side_);
  }

  /// Reads the caller's screen until it shows text (after what was matched before).
  bool WaitFor(const std::string& text) {
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
      std::size_t at = StripAnsi(screen_).find(text, matched_);
      if (at != std::string::npos) {
        matched_ = at + text.size();
        return true;
      }
      Read(100);
    }
    return false;
  }
  void Type(std::string_view keys) {
    ASSERT_EQ(::write(board_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  void Signal(int signal) { ::kill(pid_, signal); }
  /// The door's exit code, -1 when it did not exit by itself.
  int Wait() {
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exit_code_;
      }
      Read(50);
    }
    return -1;
  }
  termios Mode() const {
    termios mode{};
    ::tcgetattr(door_side_, &mode);
    return mode;
  }

 private:
  void Read(int timeout_ms) {
    pollfd ready{board_, POLLIN, 0};
    if (::poll(&ready, 1, timeout_ms) <= 0) return;
    char buffer[4096];
    ssize_t got = ::read(board_, buffer, sizeof buffer);
    if (got > 0) screen_.append(buffer, static_cast<std::size_t>(got));
  }

  int board_ = -1;
  int door_side_ = -1;
  pid_t pid_ = -1;
  int exit_code_ = -2;
  std::string screen_;
  std::size_t matched_ = 0;
};

TEST(StdioTerminalTest, RawWhileTheDoorRunsAndRestoredAfter) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  TerminalCall call(door);
  termios cooked = call.Mode();
  ASSERT_NE(cooked.c_lflag & ICANON, 0u);
  ASSERT_TRUE(call.WaitFor("Hit <Enter> Key"));
  EXPECT_EQ(call.Mode().c_lflag & (ICANON | ECHO), 0u);
  call.Type("\x03");  // Ctrl-C is a key like any other: it ends the pause
  ASSERT_TRUE(call.WaitFor("Select ["));
  call.Signal(SIGINT);  // and so is Ctrl-Break: the signals change nothing
  call.Signal(SIGQUIT);
  call.Type("q");  // one key, no Enter: only a raw terminal passes it on
  ASSERT_TRUE(call.WaitFor("for using VaroRA"));
  EXPECT_EQ(call.Wait(), 0);
  termios after = call.Mode();
  EXPECT_EQ(after.c_lflag, cooked.c_lflag);
  EXPECT_EQ(after.c_iflag, cooked.c_iflag);
  EXPECT_EQ(after.c_oflag, cooked.c_oflag);
}

// SIGHUP is the caller gone; SIGTERM the board ending the call.
class HangUpSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(HangUpSignalTest, EndsTheCallAsTheSignalSays) {
  bool hang_up = GetParam() == SIGHUP;
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  TerminalCall call(door);
  ASSERT_TRUE(call.WaitFor("Hit <Enter> Key"));
  call.Type("\r");
  ASSERT_TRUE(call.WaitFor("Select ["));
  call.Signal(GetParam());
  EXPECT_EQ(call.Wait(), 0);
  std::vector<std::string> log = frame::DoorLines(door, "VARO_07.LOG");
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], hang_up ? " <-> Carrier Lost.  User dropped carrier."
                                         : " <-> The board ended the call (SIGTERM).");
  EXPECT_EQ(log[log.size() - 1], " <*> Closing VaroRA Door and exiting...");
  std::vector<std::string> errors = frame::DoorLines(door, "VARRA07.ERR");
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_TRUE(frame::Matches(errors[3], hang_up ? " <!> DATE  TIME   Carrier Lost"
                                                : " <!> DATE  TIME   Call ended by the board"))
      << errors[3];
}

INSTANTIATE_TEST_SUITE_P(Signals, HangUpSignalTest, ::testing::Values(SIGHUP, SIGTERM),
                         [](const auto& info) { return info.param == SIGHUP ? "Hup" : "Term"; });

}  // namespace

// The caller on standard input and output, the way Linux boards run native doors: the board
// handles telnet or ssh and hands the door a pipe, a socket or a pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "toolkit/carrier_signal.h"
#include "toolkit/line_stdio.h"

namespace {

using Clock = std::chrono::steady_clock;

class DescriptorLine : public Line {
 public:
  DescriptorLine(int input, int output) : input_(input), output_(output) {
    input_flags_ = ::fcntl(input_, F_GETFL);
    output_flags_ = ::fcntl(output_, F_GETFL);
    if (::isatty(input_) && ::tcgetattr(input_, &saved_terminal_) == 0) {
      termios raw = saved_terminal_;
      ::cfmakeraw(&raw);
      raw.c_cc[VMIN] = 1;  // with VMIN 0 an empty read would look like end of file
      raw.c_cc[VTIME] = 0;
      terminal_saved_ = ::tcsetattr(input_, TCSANOW, &raw) == 0;
    }
    if (input_flags_ >= 0) ::fcntl(input_, F_SETFL, input_flags_ | O_NONBLOCK);
    if (output_flags_ >= 0) ::fcntl(output_, F_SETFL, output_flags_ | O_NONBLOCK);
  }
  ~DescriptorLine() override { Restore(); }

  SendResult Send(std::string_view bytes) override {
    if (output_lost_) return SendResult::kCarrierLost;
    auto last_progress = Clock::now();
    while (!bytes.empty()) {
      ssize_t put = ::write(output_, bytes.data(), bytes.size());
      if (put > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(put));
        last_progress = Clock::now();
        continue;
      }
      if (put < 0 && errno == EINTR) {
        if (CarrierSignalled()) return SendResult::kCarrierLost;
        continue;
      }
      if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        output_lost_ = true;  // EPIPE, EIO, ECONNRESET: the caller is gone
        return SendResult::kCarrierLost;
      }
      auto waited = Clock::now() - last_progress;
      if (waited >= stall_timeout_) return SendResult::kStalled;
      auto left = std::chrono::ceil<std::chrono::milliseconds>(stall_timeout_ - waited);
      pollfd ready{output_, POLLOUT, 0};
      int woke = ::poll(&ready, 1, static_cast<int>(left.count()));
      if (woke < 0 && errno == EINTR && CarrierSignalled()) return SendResult::kCarrierLost;
    }
    return SendResult::kSent;
  }

  int InputDescriptor() const override { return input_; }

  bool Receive(std::string& keys) override {
    if (input_lost_) return false;
    char buffer[512];
    for (int reads = 0; reads < 16; ++reads) {  // a bounded helping, then back to the wait
      ssize_t got = ::read(input_, buffer, sizeof buffer);
      if (got > 0) {
        keys.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      input_lost_ = true;  // end of file, EIO (terminal hung up), ECONNRESET
      return false;
    }
    return true;
  }

  bool CarrierLost() override {
    if (input_lost_ || output_lost_) return true;
    pollfd state[2] = {{input_, POLLIN, 0}, {output_, 0, 0}};
    if (::poll(state, 2, 0) <= 0) return false;
    // A hang-up with keys still unread is seen by Receive once they are taken.
    bool input_gone =
        (state[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(state[0].revents & POLLIN);
    bool output_gone = state[1].revents & (POLLERR | POLLNVAL);
    input_lost_ = input_lost_ || input_gone;
    output_lost_ = output_lost_ || output_gone;
    return input_gone || output_gone;
  }

  void Close(bool) override { Restore(); }

 private:
  void Restore() {
    if (terminal_saved_) ::tcsetattr(input_, TCSANOW, &saved_terminal_);
    terminal_saved_ = false;
    if (input_flags_ >= 0) ::fcntl(input_, F_SETFL, input_flags_);
    if (output_flags_ >= 0) ::fcntl(output_, F_SETFL, output_flags_);
    input_flags_ = output_flags_ = -1;
  }

  int input_;
  int output_;
  int input_flags_ = -1;
  int output_flags_ = -1;
  termios saved_terminal_{};
  bool terminal_saved_ = false;
  // Apart: the caller's last keys may end the call with a farewell on a screen still up.
  bool input_lost_ = false;
  bool output_lost_ = false;
};

}  // namespace

std::unique_ptr<Line> OpenDescriptorLine(int input, int output) {
  return std::make_unique<DescriptorLine>(input, output);
}

std::unique_ptr<Line> OpenStdioLine() {
  return OpenDescriptorLine(0, 1);
}

// The caller on standard input and output, the way Linux boards run native doors: the board
// handles telnet or ssh and hands the door a pipe, a socket or a pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "toolkit/line/line_io.h"
#include "toolkit/line/line_stdio.h"

namespace {

class DescriptorLine : public Line {
 public:
  DescriptorLine(int input, int output) : input_(input), output_(output) {
    struct stat info {};
    if (::fstat(output_, &info) == 0 && S_ISSOCK(info.st_mode)) output_kind_ = StreamKind::kSocket;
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
    SendResult result = SendAll(output_, bytes, output_kind_, stall_timeout_);
    if (result == SendResult::kCarrierLost) output_lost_ = true;  // EPIPE, EIO, ECONNRESET
    return result;
  }

  int InputDescriptor() const override { return input_; }

  bool Receive(std::string& keys) override {
    if (input_lost_) return false;
    // End of file, EIO (a terminal hung up), ECONNRESET: the caller is gone.
    if (!ReceiveAvailable(input_, keys)) input_lost_ = true;
    return !input_lost_;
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
  StreamKind output_kind_ = StreamKind::kTerminal;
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

#pragma once
// The far end of a test line: a descriptor the test writes to as the caller and reads what
// the door sent from, with poll() timeouts so a missing byte fails the test instead of
// hanging it.

#include <poll.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "toolkit/line/line.h"

class LinePeer {
 public:
  explicit LinePeer(int fd) : fd_(fd) {}
  ~LinePeer() { Close(); }
  LinePeer(const LinePeer&) = delete;
  LinePeer& operator=(const LinePeer&) = delete;

  void Send(std::string_view bytes) const {
    ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    (void)put;
  }
  /// Reads until count bytes have come or wait_ms pass without any.
  std::string Read(std::size_t count, int wait_ms = 2000) const {
    std::string got;
    while (got.size() < count) {
      pollfd wait{fd_, POLLIN, 0};
      if (::poll(&wait, 1, wait_ms) <= 0) break;
      char buffer[4096];
      ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, count - got.size()));
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  /// True when nothing more arrives within a short while.
  bool Quiet() const {
    pollfd wait{fd_, POLLIN, 0};
    return ::poll(&wait, 1, 100) == 0;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

/// What the line receives once input is there (or two seconds have passed), and whether
/// the carrier was still up.
inline bool ReceiveWhenReady(Line& line, std::string& keys) {
  pollfd wait{line.InputDescriptor(), POLLIN, 0};
  ::poll(&wait, 1, 2000);
  return line.Receive(keys);
}

// A connected socket inherited from the board, which already speaks telnet (or ssh) to the
// caller: bytes pass as they are.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "toolkit/line/line.h"
#include "toolkit/line/line_io.h"
#include "toolkit/run/debug_log.h"

namespace {

class SocketLine final : public StreamLine {
 public:
  SocketLine(int fd, int original_flags)
      : StreamLine(fd, StreamKind::kSocket, "Socket line"), original_flags_(original_flags) {}

  bool CarrierLost() override {
    if (!lost_ && HangUpPending(fd_, StreamKind::kSocket)) MarkLost("peer hung up");
    return lost_;
  }

  void Close(bool keep_open) override {
    if (fd_ < 0) return;
    // The descriptor's flags are shared with the board's copy: leave them as they were.
    ::fcntl(fd_, F_SETFL, original_flags_);
    if (!keep_open) ::close(fd_);
    fd_ = -1;
  }

 private:
  int original_flags_;
};

}  // namespace

bool IsConnectedSocket(int fd) {
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) {
    DebugLog("Socket line: descriptor " + std::to_string(fd) + " is not an open socket");
    return false;
  }
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
    DebugLog("Socket line: descriptor " + std::to_string(fd) + " is not connected");
    return false;
  }
  return true;
}

std::unique_ptr<Line> OpenSocketLine(int fd) {
  if (!IsConnectedSocket(fd)) return nullptr;
  int flags = MakeNonBlocking(fd);
  if (flags < 0) return nullptr;
  DebugLog("Socket line opened on descriptor " + std::to_string(fd));
  return std::make_unique<SocketLine>(fd, flags);
}

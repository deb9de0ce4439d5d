/*
 * Moves bytes over non-blocking descriptors and tells a line that is busy or quiet from one that
 * is gone. SendAll alternates WriteSome with poll() until everything is written, while
 * ReceiveAvailable reads until nothing is left. StreamLine puts both on one descriptor and records
 * a loss in lost_, after which Send and Receive fail without touching the descriptor. The
 * descriptor must already be non-blocking, or a single read or write could wait past any deadline.
 */
#include "toolkit/line/line_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "toolkit/os/carrier_signal.h"
#include "toolkit/run/debug_log.h"

namespace {

using Clock = std::chrono::steady_clock;

ssize_t WriteSome(int fd, std::string_view bytes, StreamKind kind) {
  // MSG_NOSIGNAL: a closed peer is a lost carrier, never a SIGPIPE.
  if (kind == StreamKind::kSocket) return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  return ::write(fd, bytes.data(), bytes.size());
}

}  // namespace

int MakeNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return -1;
  if (::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return -1;
  return flags;
}

SendResult SendAll(int fd, std::string_view bytes, StreamKind kind,
                   std::chrono::milliseconds stall) {
  auto deadline = Clock::now() + stall;
  while (!bytes.empty()) {
    ssize_t put = WriteSome(fd, bytes, kind);
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      // Progress restarts the clock, so stall limits the silence, not the whole transfer: at 60
      // seconds, a line that takes a few bytes every 50 seconds never stalls.
      deadline = Clock::now() + stall;
      continue;
    }
    // A hang-up signal interrupts the wait: the board will not wait for a stalled line.
    if (put < 0 && errno == EINTR) {
      if (CarrierSignalled()) return SendResult::kCarrierLost;
      continue;
    }
    if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return SendResult::kCarrierLost;
    // Rounded up, because 0.4 ms cut down to 0 would report a stall before the deadline.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return SendResult::kStalled;
    pollfd wait{fd, POLLOUT, 0};
    int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
    // A timeout or an unrelated signal goes round to another write with the deadline unchanged, so
    // kStalled always follows a last attempt.
    if (ready < 0 && (errno != EINTR || CarrierSignalled())) return SendResult::kCarrierLost;
    if (ready > 0 && (wait.revents & (POLLHUP | POLLERR | POLLNVAL)))
      return SendResult::kCarrierLost;
  }
  return SendResult::kSent;
}

bool ReceiveAvailable(int fd, std::string& bytes) {
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    // An empty descriptor gives EAGAIN, which is not a loss; end of file was the zero above.
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

bool HangUpPending(int fd, StreamKind kind) {
  // poll() reports POLLRDHUP only when asked for it, unlike POLLHUP, POLLERR and POLLNVAL.
  short watch = kind == StreamKind::kSocket ? static_cast<short>(POLLIN | POLLRDHUP) : POLLIN;
  pollfd check{fd, watch, 0};
  if (::poll(&check, 1, 0) <= 0) return false;
  short gone = POLLHUP | POLLERR | POLLNVAL;
  if (kind == StreamKind::kSocket) gone = static_cast<short>(gone | POLLRDHUP);
  if (!(check.revents & gone)) return false;
  // Keys the caller typed before hanging up are still read first, as on standard input.
  char next = 0;
  // POLLIN is also set at end of file, so a peek decides: 1 means a key is waiting and the answer
  // is false, 0 means the peer is gone.
  return kind != StreamKind::kSocket || !(check.revents & POLLIN) ||
         ::recv(fd, &next, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

SendResult StreamLine::Send(std::string_view bytes) {
  if (lost_) return SendResult::kCarrierLost;
  SendResult result = SendAll(fd_, bytes, kind_, stall_timeout_);
  // A stall is not recorded, so a later Send tries the line again.
  if (result == SendResult::kCarrierLost)
    MarkLost(kind_ == StreamKind::kSocket ? "send failed" : "write failed");
  return result;
}

bool StreamLine::Receive(std::string& keys) {
  if (lost_) return false;
  if (!ReceiveAvailable(fd_, keys))
    MarkLost(kind_ == StreamKind::kSocket ? "peer closed or reset" : "hang-up or I/O error");
  return !lost_;
}

void StreamLine::MarkLost(const char* why) {
  lost_ = true;
  DebugLog(std::string(name_) + ": carrier lost, " + why);
}

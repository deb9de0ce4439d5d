#pragma once
// Byte streams under the socket and serial lines: non-blocking descriptors written in full
// while poll() waits for room, read without waiting, hang-ups told apart from "nothing yet".

#include <chrono>
#include <string>
#include <string_view>

#include "toolkit/line/line.h"

enum class StreamKind { kSocket, kTerminal };

/// Puts the descriptor in non-blocking mode; returns the flags it had, or -1.
int MakeNonBlocking(int fd);
/// Writes all of bytes, waiting in poll() while the descriptor takes nothing: kStalled after
/// stall without progress, kCarrierLost on a hang-up, reset, I/O error or hang-up signal.
SendResult SendAll(int fd, std::string_view bytes, StreamKind kind,
                   std::chrono::milliseconds stall);
/// Appends what can be read now to bytes; false at end of file, hang-up, reset or I/O error
/// (what was read before it is still appended).
bool ReceiveAvailable(int fd, std::string& bytes);
/// True when poll() reports the peer gone (hang-up, error, a socket's peer closed) and, on a
/// socket, nothing it sent before is left to read.
bool HangUpPending(int fd, StreamKind kind);

/// A line on one non-blocking descriptor: sends in full, takes what has arrived, and keeps a
/// lost carrier lost. The socket and serial lines add their carrier check and their close.
class StreamLine : public Line {
 public:
  SendResult Send(std::string_view bytes) override;
  int InputDescriptor() const override { return fd_; }
  bool Receive(std::string& keys) override;

 protected:
  /// name begins the line's debug log entries ("Socket line").
  StreamLine(int fd, StreamKind kind, const char* name) : fd_(fd), kind_(kind), name_(name) {}
  void MarkLost(const char* why);

  int fd_;
  bool lost_ = false;

 private:
  StreamKind kind_;
  const char* name_;
};

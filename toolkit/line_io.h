#pragma once
// Byte streams under the socket and serial lines: non-blocking descriptors written in full
// while poll() waits for room, read without waiting, hang-ups told apart from "nothing yet".

#include <chrono>
#include <string>
#include <string_view>

#include "toolkit/line.h"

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

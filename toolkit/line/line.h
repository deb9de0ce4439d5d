#pragma once
// The caller's line (what FOSSIL was). One back-end per kind of line, behind one interface;
// VARORA_LINE picks it. Not used in a local call, where the local console is the caller.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

enum class SendResult { kSent, kCarrierLost, kStalled };

class Line {
 public:
  virtual ~Line() = default;
  /// Sends all of bytes (code page 437 as they stand; telnet escaping is the back-end's).
  /// Waits in poll() while the line will not take them: kStalled after 60 seconds.
  virtual SendResult Send(std::string_view bytes) = 0;
  /// Descriptor to poll for caller input.
  virtual int InputDescriptor() const = 0;
  /// Appends what the caller sent (telnet negotiation already stripped and answered) to
  /// keys without waiting. False once the carrier is lost (end of file, hang-up, EIO, reset).
  virtual bool Receive(std::string& keys) = 0;
  /// A carrier check without reading input (serial DCD; others: what is known so far).
  virtual bool CarrierLost() = 0;
  /// Restores the line at the end of the run; the line stays up (no hang-up) when keep_open.
  virtual void Close(bool keep_open) = 0;

  /// How long Send waits for a line that takes nothing before it gives kStalled. The exit
  /// procedure shortens it, so that a dead line cannot hold up the end of the run. A line
  /// that wraps another passes it on.
  virtual void SetStallTimeout(std::chrono::milliseconds timeout) { stall_timeout_ = timeout; }

 protected:
  std::chrono::milliseconds stall_timeout_ = std::chrono::seconds(60);
};

/// The line VARORA_LINE names: unset or "stdio", "socket:N", "telnet:N", or a device path.
/// Baud and flow control (RTS/CTS unless buffered output) matter to a serial line only.
/// Nothing when it cannot be opened.
std::unique_ptr<Line> OpenLine(std::string_view line_name, long baud, bool flow_control);

/// The line a DOOR32.SYS call has when VARORA_LINE is not set: a socket handle (-1: none)
/// that is a connected socket is that socket, else standard I/O.
std::unique_ptr<Line> OpenDoor32Line(int socket_handle);

/// Whether a remote call's line is standard I/O: VARORA_LINE "stdio", or unset with no
/// connected DOOR32.SYS socket (door32_socket, -1 for none) in its place.
bool LineOnStandardIo(int door32_socket);

std::unique_ptr<Line> OpenStdioLine();
std::unique_ptr<Line> OpenSocketLine(int fd);
std::unique_ptr<Line> OpenTelnetLine(int fd);
/// A socket whose telnet the board speaks: nothing is negotiated or escaped, and telnet
/// commands that arrive anyway are taken out of the input.
std::unique_ptr<Line> OpenBoardTelnetSocketLine(int fd);
/// True when fd is an open, connected socket.
bool IsConnectedSocket(int fd);
std::unique_ptr<Line> OpenSerialLine(const std::string& device, long baud, bool flow_control);

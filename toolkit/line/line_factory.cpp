/*
 * Turns a line name, or the socket handle of a DOOR32.SYS call, into an open line. Both openers
 * pass their result through InCharset, so the UTF-8 conversion sits on top of whichever back-end
 * was picked, and a null line goes through unwrapped. LineOnStandardIo opens nothing: it repeats
 * the socket test of OpenDoor32Line, and the two must stay in step.
 */
#include <optional>

#include "toolkit/line/line.h"
#include "toolkit/line/utf8_line.h"
#include "toolkit/run/debug_log.h"
#include "toolkit/run/run_environment.h"
#include "toolkit/text/text.h"

namespace {

// A descriptor number: decimal digits only, nothing else, not absurdly large.
std::optional<int> DescriptorNumber(std::string_view digits) {
  // Six digits at most keep the sum below within an int: 999999 is the largest result.
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::unique_ptr<Line> OpenNamedLine(std::string_view line_name, long baud, bool flow_control) {
  if (line_name.empty() || line_name == "stdio") return OpenStdioLine();
  if (line_name.starts_with("socket:")) {
    // A bad number, as in "socket:12x", falls through to the log entry and null at the end, not to
    // standard I/O. Both prefixes are seven characters long, hence substr(7).
    if (auto fd = DescriptorNumber(line_name.substr(7))) return OpenSocketLine(*fd);
  } else if (line_name.starts_with("telnet:")) {
    if (auto fd = DescriptorNumber(line_name.substr(7))) return OpenTelnetLine(*fd);
  } else if (line_name.starts_with("/")) {
    return OpenSerialLine(std::string(line_name), baud, flow_control);
  }
  DebugLog("VARORA_LINE names no line: " + std::string(line_name));
  return nullptr;
}

bool Utf8Wanted() {
  std::string value = UpperStr(Environment().charset);
  return value == "UTF8" || value == "UTF-8";
}

std::unique_ptr<Line> InCharset(std::unique_ptr<Line> line) {
  if (line && Utf8Wanted()) {
    DebugLog("Line output converted to UTF-8");
    return WrapUtf8Line(std::move(line));
  }
  return line;
}

}  // namespace

std::unique_ptr<Line> OpenLine(std::string_view line_name, long baud, bool flow_control) {
  return InCharset(OpenNamedLine(line_name, baud, flow_control));
}

bool LineOnStandardIo(int door32_socket) {
  const std::string& name = Environment().line;
  // A name that is set decides alone: "socket:5" gives false whatever door32_socket holds.
  if (!name.empty()) return name == "stdio";
  return door32_socket < 0 || !IsConnectedSocket(door32_socket);
}

std::unique_ptr<Line> OpenDoor32Line(int socket_handle) {
  // The board has negotiated telnet on a socket it hands over (one board fills a loopback
  // socket itself): the door's own offers would reach the caller's screen as garbage.
  if (socket_handle >= 0 && IsConnectedSocket(socket_handle))
    return InCharset(OpenBoardTelnetSocketLine(socket_handle));
  DebugLog("DOOR32.SYS call on standard I/O");
  return InCharset(OpenStdioLine());
}

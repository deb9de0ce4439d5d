// A serial line (a modem on /dev/ttyS0, a USB adapter, a pseudo-terminal) set up with
// termios: raw 8N1 at the drop file's rate, RTS/CTS unless output is buffered, carrier from
// DCD.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "toolkit/line/line.h"
#include "toolkit/line/line_io.h"
#include "toolkit/run/debug_log.h"

namespace {

struct Rate {
  long baud;
  speed_t speed;
};
constexpr Rate kRates[] = {
    {300, B300},       {600, B600},       {1200, B1200},    {2400, B2400},   {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},  {57600, B57600}, {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600}};

// Drop files give the connect rate (14400, 28800, 33600 ...); the port runs at least that
// fast, so the next standard rate up is taken.
speed_t PortSpeed(long baud) {
  for (const Rate& rate : kRates)
    if (rate.baud >= baud) return rate.speed;
  return B921600;
}

class SerialLine final : public StreamLine {
 public:
  SerialLine(int fd, const termios& original)
      : StreamLine(fd, StreamKind::kTerminal, "Serial line"), original_(original) {}

  bool CarrierLost() override {
    if (lost_) return true;
    int lines = 0;
    if (::ioctl(fd_, TIOCMGET, &lines) == 0) {
      if (!(lines & TIOCM_CAR)) MarkLost("DCD dropped");
    } else if (HangUpPending(fd_, StreamKind::kTerminal)) {
      // No modem lines (a pseudo-terminal): carrier is there until the other side hangs up.
      MarkLost("hang-up");
    }
    return lost_;
  }

  void Close(bool keep_open) override {
    if (fd_ < 0) return;
    DrainOutput();
    termios restore = original_;
    // Without HUPCL the close leaves DTR up, so the modem keeps the caller.
    if (keep_open) restore.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    ::tcsetattr(fd_, TCSANOW, &restore);
    ::close(fd_);
    fd_ = -1;
  }

 private:
  // Lets queued output reach the caller, but never waits on a line that flow control holds.
  void DrainOutput() {
    for (int waited = 0; waited < 2000 && !lost_; waited += 50) {
      int queued = 0;
      if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued == 0) return;
      ::poll(nullptr, 0, 50);
    }
  }

  termios original_;
};

}  // namespace

std::unique_ptr<Line> OpenSerialLine(const std::string& device, long baud, bool flow_control) {
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    DebugLog("Serial line: cannot open " + device);
    return nullptr;
  }
  termios original{};
  if (::tcgetattr(fd, &original) != 0) {
    DebugLog("Serial line: " + device + " is not a terminal device");
    ::close(fd);
    return nullptr;
  }
  termios raw = original;
  ::cfmakeraw(&raw);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CLOCAL | CRTSCTS);
  raw.c_cflag |= CS8 | CREAD;
  if (flow_control) raw.c_cflag |= CRTSCTS;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Without a rate in the drop file the port keeps the rate the board set.
  if (baud > 0) {
    ::cfsetispeed(&raw, PortSpeed(baud));
    ::cfsetospeed(&raw, PortSpeed(baud));
  }
  if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
    DebugLog("Serial line: cannot set up " + device);
    ::close(fd);
    return nullptr;
  }
  DebugLog("Serial line opened on " + device + " at " + std::to_string(baud) +
           (flow_control ? " baud, RTS/CTS" : " baud, no flow control"));
  return std::make_unique<SerialLine>(fd, original);
}

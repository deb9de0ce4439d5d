/*
 * Starts the door under a pseudo-terminal and lets a test play both the sysop and the caller. The
 * constructor forks and wires the descriptors for the kind of call, and Pump does the reading:
 * console bytes go to the terminal model, caller bytes to a string. The waiting methods call Pump
 * between looks at their condition, so the door's output keeps draining while a test waits. A
 * descriptor or process id of -1 marks a side that is absent or finished.
 */
#include "tests/e2e/console_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// A terminal session: UTF-8, an xterm, no locale overrides; then the test's own settings.
std::vector<std::string> Environment(const std::map<std::string, std::string>& extra) {
  std::map<std::string, std::string> settings{
      {"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "C.UTF-8"}, {"TERM", "xterm"}};
  for (const auto& [name, value] : extra)
    settings[name] = value;
  return DoorEnvironment(settings);
}

// Loops because a pipe, socket or terminal may take only part of the bytes. An error ends it
// silently; with SIGPIPE ignored by the constructor, a door that has gone shows up here only as a
// failed write.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace

ConsoleSession::ConsoleSession(const ScratchDoor& door, CallKind kind,
                               const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& env, int rows)
    : kind_(kind), console_(rows) {
  std::string program = door.door_dir() + "varora";
  int to_child[2] = {-1, -1}, from_child[2] = {-1, -1}, socket_ends[2] = {-1, -1};
  // Close-on-exec matters here: a door that inherited the test's write end would hold its own
  // input open and never see the caller hang up.
  if (kind == CallKind::kRemote &&
      (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0))
    throw std::runtime_error("pipe");
  if (kind == CallKind::kRemoteOnSocket &&
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, socket_ends) != 0)
    throw std::runtime_error("socketpair");
  // The strings and pointer arrays are built before the fork, so the child has nothing to allocate
  // between fork and exec.
  std::vector<std::string> env_text = Environment(env);
  std::vector<char*> envp = ExecVector(env_text);
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv = ExecVector(argv_text);
  std::string node_dir = door.node_dir();

  winsize size{};
  size.ws_row = static_cast<unsigned short>(console_.rows());
  size.ws_col = TerminalScreen::kColumns;
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty");
  if (pid_ == 0) {
    // The pseudo-terminal is the controlling terminal; in a remote call the caller's pipes
    // take standard input and output.
    if (kind == CallKind::kRemote) {
      // Something must hold the terminal open until the program opens it as /dev/tty, or
      // the terminal hangs up.
      ::fcntl(0, F_DUPFD, std::max(to_child[0], from_child[1]) + 1);
      ::dup2(to_child[0], 0);
      ::dup2(from_child[1], 1);
    }
    if (kind == CallKind::kRemoteOnSocket) {  // the line
      // dup2 onto the same number does nothing and would leave close-on-exec set, so a socket
      // already on 3 has the flag cleared by hand. In the other case the copy dup2 makes comes
      // without it.
      if (socket_ends[0] == 3) ::fcntl(3, F_SETFD, 0);
      ::dup2(socket_ends[0], 3);
    }
    int null_fd = ::open("/dev/null", O_WRONLY);
    ::dup2(null_fd, 2);
    if (::chdir(node_dir.c_str()) != 0) ::_exit(127);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::signal(SIGPIPE, SIG_IGN);
  if (kind == CallKind::kRemote) {
    ::close(to_child[0]);
    ::close(from_child[1]);
    to_caller_input_ = to_child[1];
    from_caller_output_ = from_child[0];
  }
  if (kind == CallKind::kRemoteOnSocket) {
    ::close(socket_ends[0]);
    to_caller_input_ = socket_ends[1];
    from_caller_output_ = ::dup(socket_ends[1]);
  }
}

ConsoleSession::~ConsoleSession() {
  // WaitForExit sets pid_ to -1 once it has reaped the door, so a number the system may have
  // reused is not killed here.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  for (int fd : {master_, to_caller_input_, from_caller_output_})
    if (fd >= 0) ::close(fd);
}

void ConsoleSession::Resize(int rows) {
  console_.Resize(rows);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(console_.rows());
  size.ws_col = TerminalScreen::kColumns;
  ::ioctl(master_, TIOCSWINSZ, &size);
}

void ConsoleSession::Signal(int signal_number) {
  if (pid_ > 0) ::kill(pid_, signal_number);
}

bool ConsoleSession::ConsoleCooked() const {
  termios settings{};
  if (::tcgetattr(master_, &settings) != 0) return false;
  return (settings.c_lflag & ICANON) && (settings.c_lflag & ECHO) && (settings.c_oflag & OPOST);
}

void ConsoleSession::TypeLocal(std::string_view bytes) {
  WriteAll(master_, bytes);
}

void ConsoleSession::TypeCaller(std::string_view bytes) {
  if (to_caller_input_ >= 0) WriteAll(to_caller_input_, bytes);
}

bool ConsoleSession::Pump(int timeout_ms) {
  // poll skips a negative descriptor, so a closed or frozen console is left out while the caller
  // is still read.
  bool read_console = console_open_ && !console_frozen_;
  pollfd fds[2] = {{read_console ? master_ : -1, POLLIN, 0}, {from_caller_output_, POLLIN, 0}};
  nfds_t count = from_caller_output_ >= 0 ? 2 : 1;
  if (::poll(fds, count, timeout_ms) <= 0) return false;
  char buffer[4096];
  if (fds[0].revents) {
    ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0) console_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    // Linux reports a master whose other side is closed as a read error (EIO), so an error ends
    // the console just as 0 does.
    if (got <= 0) console_open_ = false;
  }
  if (count > 1 && fds[1].revents) {
    ssize_t got = ::read(from_caller_output_, buffer, sizeof buffer);
    if (got > 0) caller_.append(buffer, static_cast<std::size_t>(got));
    if (got <= 0) {
      ::close(from_caller_output_);
      from_caller_output_ = -1;
    }
  }
  return true;
}

bool ConsoleSession::WaitUntil(const std::function<bool()>& condition,
                               std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline || !console_open_) return false;
    Pump(50);
  }
  return true;
}

bool ConsoleSession::WaitForCaller(const std::string& text) {
  return WaitUntil([&] {
    std::size_t at = CallerText().find(text, caller_matched_);
    if (at == std::string::npos) return false;
    // Positions count in the stripped text. "Select [" found at 10 moves the start to 18, so one
    // prompt cannot satisfy two waits.
    caller_matched_ = at + text.size();
    return true;
  });
}

int ConsoleSession::WaitForExit(bool hang_up) {
  if (hang_up && to_caller_input_ >= 0) {
    ::shutdown(to_caller_input_, SHUT_WR);  // a socket's far end sees the hang-up
    ::close(to_caller_input_);
    to_caller_input_ = -1;
  }
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // Polls rather than blocks: a door stuck writing to a full pipe or terminal would never exit if
  // nothing read from it meanwhile.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    Pump(50);
  }
  // What it wrote just before its exit is still to be read.
  while (Pump(0)) {
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

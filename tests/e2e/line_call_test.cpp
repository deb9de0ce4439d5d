// Whole calls over the lines a board hands a door besides standard I/O: the caller's raw
// telnet stream on an inherited socket, and a serial line (a pseudo-terminal standing in for
// the modem). The test is the caller at the far end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/door_process.h"
#include "toolkit/run/version.h"

namespace {

struct LineCall {
  int exit_code = -1;
  std::string received;  // every byte the caller got, telnet commands included
};

// Runs the door for node 7 with VARORA_LINE set to line; descriptor 3 of the door is
// inherited (-1: none). Each step waits for its text on the caller's side, then sends; after
// the last, the caller hangs up (closes its end) once hang_up_on shows, when given.
LineCall RunOnLine(const ScratchDoor& door, const std::string& line, int inherited, int caller,
                   const std::vector<ScriptStep>& script, const std::string& hang_up_on = "") {
  std::vector<std::string> env = DoorEnvironment({{"VARORA_LINE", line}});
  std::vector<char*> envp;
  for (std::string& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = door.door_dir() + "varora";
  std::string node = "7";
  char* argv[] = {program.data(), node.data(), nullptr};

  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    int null_fd = ::open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2})
      ::dup2(null_fd, fd);
    ::close(caller);  // the caller's end stays with the caller: its close is the hang-up
    if (inherited >= 0) ::dup2(inherited, 3);
    if (::chdir(door.node_dir().c_str()) != 0) ::_exit(127);
    ::execve(program.c_str(), argv, envp.data());
    ::_exit(127);
  }
  if (inherited >= 0) ::close(inherited);

  LineCall call;
  std::size_t step = 0;
  std::size_t seen = 0;  // where the text of the current step is looked for
  // True when bytes came within the timeout.
  auto receive = [&](int timeout_ms) {
    pollfd wait{caller, POLLIN, 0};
    if (caller < 0 || ::poll(&wait, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    ssize_t got = ::read(caller, buffer, sizeof buffer);
    if (got <= 0) return false;
    call.received.append(buffer, static_cast<std::size_t>(got));
    return true;
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    while (step < script.size() &&
           call.received.find(script[step].wait_for, seen) != std::string::npos) {
      seen = call.received.find(script[step].wait_for, seen) + script[step].wait_for.size();
      ssize_t put = ::write(caller, script[step].send.data(), script[step].send.size());
      (void)put;
      ++step;
    }
    if (caller >= 0 && step == script.size() && !hang_up_on.empty() &&
        call.received.find(hang_up_on, seen) != std::string::npos) {
      ::close(caller);
      caller = -1;
    }
    if (caller < 0)
      ::poll(nullptr, 0, 100);
    else
      receive(100);
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      call.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      // What it wrote just before its exit is still to be read.
      while (receive(0)) {
      }
      if (caller >= 0 && !hang_up_on.empty()) ::close(caller);
      return call;
    }
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  if (caller >= 0 && !hang_up_on.empty()) ::close(caller);
  return call;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values)
    out += static_cast<char>(v);
  return out;
}

TEST(LineCallTest, TelnetCallerFromOpeningScreenToFarewell) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const std::string offers = Bytes({255, 251, 1, 255, 251, 3});
  // The client agrees to the offers and asks for its window size; Enter comes as CR NUL.
  LineCall call = RunOnLine(door, "telnet:3", ends[0], ends[1],
                            {{offers, Bytes({255, 253, 1, 255, 253, 3, 255, 251, 31})},
                             {"Hit <Enter> Key", Bytes({'\r', 0})},
                             {"Select [", "q"}});
  ::close(ends[1]);
  EXPECT_EQ(call.exit_code, 0);
  EXPECT_TRUE(call.received.starts_with(offers));
  EXPECT_NE(call.received.find(Bytes({255, 254, 31})), std::string::npos);  // DONT NAWS
  EXPECT_NE(call.received.find("Thanks Pat, for using " + kDoorTitle), std::string::npos);
  EXPECT_NE(door.ReadDoorFile("VARO_07.LOG").find("exited VaroRA Door"), std::string::npos);
}

TEST(LineCallTest, SerialCallers) {
  for (bool hang_up : {false, true}) {
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    int master = -1;
    int slave = -1;
    char device[256];
    ASSERT_EQ(::openpty(&master, &slave, device, nullptr, nullptr), 0);
    ::close(slave);
    std::vector<ScriptStep> script = {{"Hit <Enter> Key", "\r"}};
    if (!hang_up) script.push_back({"Select [", "q"});
    LineCall call = RunOnLine(door, device, -1, master, script, hang_up ? "Select [" : "");
    if (!hang_up) ::close(master);
    EXPECT_EQ(call.exit_code, 0) << hang_up;
    std::string log = door.ReadDoorFile("VARO_07.LOG");
    if (hang_up) {
      EXPECT_NE(log.find(" <-> Carrier Lost.  User dropped carrier."), std::string::npos);
    } else {
      EXPECT_NE(call.received.find("Thanks Pat, for using " + kDoorTitle), std::string::npos);
      EXPECT_NE(log.find("exited VaroRA Door"), std::string::npos);
    }
  }
}

}  // namespace

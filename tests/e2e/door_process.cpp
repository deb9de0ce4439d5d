/*
 * Builds throwaway door and node directories, runs the door program in them as a child process,
 * and plays a scripted caller against it. A test writes the drop files and settings, then Run
 * forks the program and feeds it keys, actions and signals as the awaited text appears. What the
 * door wrote, and how it ended, comes back in a RunResult. The text builders supply default file
 * contents, and StripAnsi makes the screen searchable for both the script and the tests.
 */
#include "tests/e2e/door_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "demo/sample_caller.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

// A file that cannot be opened gives the same empty string as an empty one; DoorFileExists and
// NodeFileExists tell the two apart.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// A copy whose descriptor is closed on exec: a child forked by another thread meanwhile
// must not keep the program open for writing, or its exec fails with ETXTBSY.
void CopyProgram(const std::string& from, const std::string& to) {
  std::string bytes = ReadFile(from);
  int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0) throw std::runtime_error("cannot create " + to);
  // write may take only part of the bytes, so each pass continues from where the last one stopped.
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) throw std::runtime_error("cannot write " + to);
    done += static_cast<std::size_t>(wrote);
  }
  ::close(fd);
}

// The build's program, as a second name of the same file where the file system allows: a
// fault sweep makes a scratch door for each of hundreds of runs. Nothing writes to it.
void PlaceProgram(const std::string& from, const std::string& to) {
  ::unlink(to.c_str());
  // The old name must be gone first. link refuses an existing name, and the copying fallback
  // truncates its target: a name still linked to the build's program would empty that program too.
  if (::link(from.c_str(), to.c_str()) != 0) CopyProgram(from, to);
}

}  // namespace

// Later assignments win: inherited variables first, then the board's defaults, then extra. A test
// can therefore replace or remove RA and VARORA_TIMINGS as well.
std::vector<std::string> DoorEnvironment(const std::map<std::string, std::string>& extra) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    std::size_t eq = entry.find('=');
    if (eq == std::string::npos || entry.starts_with("VARORA_")) continue;
    // Splits at the first equals sign only, so "A=b=c" gives the name A and the value "b=c".
    env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const char* name : {"RA", "QUICK", "SBBS", "RASEM", "OUTBUFF"})
    env.erase(name);
  env["RA"] = "/tmp";  // a RemoteAccess board has its system directory set
  env["VARORA_TIMINGS"] = kNoPauses;
  for (const auto& [name, value] : extra) {
    if (value.empty())
      env.erase(name);
    else
      env[name] = value;
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : env)
    result.push_back(name + "=" + value);
  return result;
}

// The pointers refer into texts, which must outlive the result and stay unchanged while it is
// used.
std::vector<char*> ExecVector(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// root_ is declared before the two paths in the class, so it is ready when they are built from it.
ScratchDoor::ScratchDoor() : door_dir_(root_.path() + "door/"), node_dir_(root_.path() + "node/") {
  fs::create_directories(door_dir_);
  fs::create_directories(node_dir_);
  PlaceProgram(VARORA_FAULTY_BINARY, door_dir_ + "varora");
}

// Takes over the same file name, so only runs started afterwards use the release program.
void ScratchDoor::UseReleaseProgram() const {
  PlaceProgram(VARORA_BINARY, door_dir_ + "varora");
}

void ScratchDoor::WriteDoorFile(const std::string& name, const std::string& contents) const {
  WriteFile(door_dir_ + name, contents);
}
void ScratchDoor::WriteNodeFile(const std::string& name, const std::string& contents) const {
  WriteFile(node_dir_ + name, contents);
}
std::string ScratchDoor::ReadDoorFile(const std::string& name) const {
  return ReadFile(door_dir_ + name);
}
std::string ScratchDoor::ReadNodeFile(const std::string& name) const {
  return ReadFile(node_dir_ + name);
}
// fs::exists returns false for a missing file but throws when the status cannot be determined.
bool ScratchDoor::DoorFileExists(const std::string& name) const {
  return fs::exists(door_dir_ + name);
}
bool ScratchDoor::NodeFileExists(const std::string& name) const {
  return fs::exists(node_dir_ + name);
}

// Overwrites all five files, so a test that wants one of them different writes it after this call.
void ScratchDoor::SetUpCall(const ExitInfoRecord& record) const {
  WriteNodeFile("DORINFO1.DEF", DorinfoText("PAT", "CALLER"));
  WriteNodeFile("EXITINFO.BBS", RecordBytes(record));
  WriteDoorFile("VARORA.CFG", ExampleConfig());
  WriteDoorFile("ACTIVE10.DAT", "");
  WriteDoorFile("ACTIVE25.DAT", "");
}

// Forks the door, then loops in poll until its output ends or the deadline passes, advancing the
// script after each piece of output. Setup failures in this process throw; a failed chdir or exec
// in the child shows up as exit code 127.
RunResult ScratchDoor::Run(const std::vector<std::string>& args,
                           const std::vector<ScriptStep>& script, const RunOptions& options) const {
  std::string program = door_dir_ + "varora";
  int to_child[2], from_child[2];
  // Close-on-exec keeps these ends out of programs started by other threads, where a stray write
  // end would hold back end of file. The copies dup2 makes in the child lose the flag, so the door
  // still gets its standard input and output.
  if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  // Both vectors are built before the fork: in the child of a threaded process, allocating memory
  // could wait forever on a lock another thread held.
  std::vector<std::string> env = DoorEnvironment(options.env);
  std::vector<char*> envp = ExecVector(env);
  // With run_as {"/usr/bin/setpriv", "--"} the child runs setpriv, -- , the door, then args.
  // execve does not search PATH, so the first entry must be a path.
  std::vector<std::string> argv_text = options.run_as;
  argv_text.push_back(program);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv = ExecVector(argv_text);

  int socket_ends[2] = {-1, -1};
  if (options.socket_on_3 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, socket_ends) != 0)
    throw std::runtime_error("socketpair");

  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();  // no controlling terminal: no local console for a remote call
    ::dup2(to_child[0], 0);
    ::dup2(from_child[1], 1);
    // dup2 of a descriptor onto itself does nothing and would leave close-on-exec set, so that
    // case clears the flag by hand.
    if (socket_ends[0] == 3) ::fcntl(3, F_SETFD, 0);
    if (socket_ends[0] >= 0) ::dup2(socket_ends[0], 3);
    // Opened before the umask and directory change: a relative path counts from this process's
    // directory, and a new file's mode follows this process's umask.
    int error_fd = options.error_output.empty()
                       ? ::open("/dev/null", O_WRONLY)
                       : ::open(options.error_output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
    ::dup2(error_fd, 2);
    // Descriptors other threads had open at the fork (a program being copied into another
    // scratch door) would keep that program busy: its child could not exec it (ETXTBSY)
    // while this one waits for its own.
    ::close_range(socket_ends[0] >= 0 ? 4 : 3, ~0U, 0);
    if (options.umask >= 0) ::umask(static_cast<mode_t>(options.umask));
    const std::string& current = options.current_dir.empty() ? node_dir_ : options.current_dir;
    if (::chdir(current.c_str()) != 0) ::_exit(127);
    // A child another thread forked while copying a program holds it open for writing
    // until that child execs: ETXTBSY then passes within moments.
    for (int attempt = 0; attempt < 200; ++attempt) {
      ::execve(argv[0], argv.data(), envp.data());
      // execve returns only on failure. A busy program is tried 200 times, 10 ms apart, about two
      // seconds in all; other errors give up at once.
      if (errno != ETXTBSY) break;
      ::usleep(10000);
    }
    ::_exit(127);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  // The door must hold the only copy of its end, or its closing would never reach the far end as
  // end of file.
  if (socket_ends[0] >= 0) ::close(socket_ends[0]);
  ::signal(SIGPIPE, SIG_IGN);

  RunResult result;
  int socket = socket_ends[1];
  // A reference, so the script sees text appended to the result later.
  const std::string& caller_sees =
      options.caller_on_socket ? result.socket_received : result.screen;
  // One deadline covers the whole run, not each step.
  auto deadline = std::chrono::steady_clock::now() + options.timeout;
  std::size_t step = 0;
  std::size_t matched_up_to = 0;
  int input = options.caller_on_socket ? socket : to_child[1];
  bool output_open = true;
  // Runs every step that is ready and returns at the first whose text has not shown yet; the next
  // output calls it again and it resumes at that step.
  auto send_ready_steps = [&] {
    while (step < script.size()) {
      const ScriptStep& s = script[step];
      if (!s.wait_for.empty()) {
        std::string plain = StripAnsi(caller_sees);
        std::size_t at = plain.find(s.wait_for, matched_up_to);
        if (at == std::string::npos) return;
        // The next search starts behind this match. If "Menu" is found at 10, it starts at 14, so
        // a second wait for "Menu" needs a second showing.
        matched_up_to = at + s.wait_for.size();
      }
      if (s.action) s.action();
      if (input >= 0 && !s.send.empty()) {
        // The door may already have gone; with SIGPIPE ignored the write then just fails, and the
        // run's result tells the rest.
        ssize_t ignored = ::write(input, s.send.data(), s.send.size());
        (void)ignored;
      }
      if (s.signal != 0) ::kill(pid, s.signal);
      ++step;
    }
    // Reached only once the script is finished. Setting input to -1 makes the hang-up happen once.
    if (input >= 0 && options.input_end == InputEnd::kHangUp) {
      // The poll loop must not go on watching a descriptor that is about to be closed.
      if (input == socket) socket = -1;
      ::close(input);
      input = -1;
    }
  };
  // Steps that wait for nothing run before any output arrives, and an empty script with kHangUp
  // closes the input right here.
  send_ready_steps();
  while (output_open) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd p[2] = {{from_child[0], POLLIN, 0}, {socket, POLLIN, 0}};
    int ready = ::poll(p, socket >= 0 ? 2 : 1, static_cast<int>(std::min<long>(left.count(), 200)));
    // Tests for any event, not just POLLIN: a closed pipe may report only POLLHUP, and the read
    // then returns 0 and ends the loop.
    if (ready > 0 && p[0].revents) {
      char buffer[4096];
      ssize_t got = ::read(from_child[0], buffer, sizeof buffer);
      if (got <= 0) {
        output_open = false;
      } else {
        result.screen.append(buffer, static_cast<std::size_t>(got));
        send_ready_steps();
      }
    }
    if (ready > 0 && socket >= 0 && p[1].revents) {
      char buffer[4096];
      ssize_t got = ::read(socket, buffer, sizeof buffer);
      if (got > 0) {
        result.socket_received.append(buffer, static_cast<std::size_t>(got));
        send_ready_steps();
      } else {
        socket = -1;  // the door closed its end
      }
    }
  }
  if (input >= 0) ::close(input);
  // input was one of the two caller ends; the other is closed here. The second case uses
  // socket_ends[1] because socket may already be -1.
  if (options.caller_on_socket) ::close(to_child[1]);
  if (!options.caller_on_socket && socket_ends[1] >= 0) ::close(socket_ends[1]);
  ::close(from_child[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A timed-out run keeps exit_code -1 even if the door managed to exit before the kill; a door
  // that was killed has signal set to SIGKILL.
  if (WIFEXITED(status) && !result.timed_out) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

// The fields are known by position, so the order of the lines matters. Port 0 gives "COM0" and "0
// BAUD,N,8,1", other ports 38400 baud.
std::string DorinfoText(const std::string& caller_first, const std::string& caller_last, int port,
                        int minutes, bool ansi, const std::string& sysop_first,
                        const std::string& sysop_last) {
  std::string lines[] = {"Test BBS",
                         sysop_first,
                         sysop_last,
                         "COM" + std::to_string(port),
                         port == 0 ? "0 BAUD,N,8,1" : "38400 BAUD,N,8,1",
                         "0",
                         caller_first,
                         caller_last,
                         "Springfield, OR",
                         ansi ? "1" : "0",
                         "100",
                         std::to_string(minutes)};
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

ExitInfoRecord SampleRecord() {
  ExitInfoRecord record;
  // Kept to the low eight bits: byte 0 is 3, byte 36 is 255, byte 37 is 262 - 256 = 6. The fields
  // set below overwrite their part of this pattern, so they must come after it.
  for (std::size_t i = 0; i < record.bytes.size(); ++i)
    record.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);  // bytes the door must carry through
  SetSampleCaller(record, {});
  record.Set(exitinfo::Pending, std::int32_t{7});
  for (int flag = 1; flag <= 32; ++flag)
    record.SetFlag(flag, false);
  record.SetFlag(4, true);  // A4
  return record;
}

// The three arguments go in unchanged; a line break inside one would start another settings line.
std::string ExampleConfig(const std::string& msg_base, const std::string& board,
                          const std::string& menu_mode) {
  std::string lines[] = {
      "; VaroRA settings - only lines that begin with a capital letter count",
      "Security level for $10 SID=50",
      "Days added for $10 SID=30",
      "Security level for $25 SID=100",
      "Days added for $25 SID=90",
      "Reserved=0",
      "Group for $10 SID=",
      "Group for $25 SID=2",
      "Credits for $10 SID=100",
      "Credits for $25 SID=300",
      "Flags A for $10 SID=12",
      "Flags B for $10 SID=",
      "Flags C for $10 SID=",
      "Flags D for $10 SID=",
      "Flags A for $25 SID=123",
      "Flags B for $25 SID=78",
      "Flags C for $25 SID=",
      "Flags D for $25 SID=",
      "Message base directory=" + msg_base,
      "Message board=" + board,
      "Semaphore directory=",
      "New $10 list=NEW10.TXT",
      "New $25 list=NEW25.TXT",
      "Menu mode=" + menu_mode,
  };
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

std::string StripAnsi(const std::string& screen) {
  std::string plain;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] == '\x1b' && i + 1 < screen.size() && screen[i + 1] == '[') {
      // Skips the escape and bracket, then runs to the final byte, which the for loop's own step
      // passes over: "\x1b[1;31mHi" becomes "Hi". A sequence cut off at the end of the text is
      // dropped.
      i += 2;
      while (i < screen.size() && !(screen[i] >= '@' && screen[i] <= '~'))
        ++i;
      continue;
    }
    plain += screen[i];
  }
  return plain;
}

// A closing CR LF adds no empty last line: "a\r\n" gives one line, "a\r\n\r\n" gives "a" and an
// empty one, and empty text gives none.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string RecordBytes(const ExitInfoRecord& record) {
  // The length is passed explicitly, so zero bytes inside the record do not cut it short.
  return std::string(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
}

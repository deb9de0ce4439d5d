/*
 * Starts a program in its own session with three pipes, feeds it the input, gathers its two output
 * streams until both end, then reaps it for the exit status. The directory snapshot is separate:
 * taken before and after such a run, two maps compare equal when nothing under the directory
 * changed.
 */
#include "tests/e2e/shell_command.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/e2e/door_process.h"

namespace fs = std::filesystem;

ShellResult RunShellCommand(const std::string& program, const std::vector<std::string>& args,
                            const std::string& current_dir, const ShellOptions& options) {
  const std::string& input = options.input;
  int to_child[2], out_pipe[2], err_pipe[2];
  if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0 ||
      ::pipe2(err_pipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  // The strings and pointer arrays are built before the fork, so the child has little left to do
  // but redirect, change directory and exec.
  std::vector<std::string> env_text = DoorEnvironment(options.env);
  std::vector<char*> envp = ExecVector(env_text);
  std::vector<std::string> argv_text{options.argv0.empty() ? program : options.argv0};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv = ExecVector(argv_text);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();  // no controlling terminal
    ::dup2(to_child[0], 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    if (::chdir(current_dir.c_str()) != 0) ::_exit(127);
    // ETXTBSY means the program file is still open for writing somewhere. Up to 200 tries 10 ms
    // apart wait about two seconds; another error ends the loop at once.
    for (int attempt = 0; attempt < 200; ++attempt) {
      ::execve(program.c_str(), argv.data(), envp.data());
      if (errno != ETXTBSY) break;
      ::usleep(10000);
    }
    ::_exit(127);
  }
  ::close(to_child[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  ::signal(SIGPIPE, SIG_IGN);
  if (!input.empty()) {
    ssize_t ignored = ::write(to_child[1], input.data(), input.size());
    (void)ignored;
  }
  ::close(to_child[1]);

  ShellResult result;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* texts[2] = {&result.out, &result.err};
  int open_count = 2;
  while (open_count > 0) {
    // A minute of silence on both pipes kills the child, and exit_code then stays -1.
    if (::poll(fds, 2, 60000) <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // POLLHUP counts too: a pipe closed with nothing left to read may report that alone, and the
      // read of 0 bytes then retires it.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

std::map<std::string, EntrySnapshot> SnapshotDirectory(const std::string& dir) {
  std::map<std::string, EntrySnapshot> entries;
  auto take = [&](const fs::path& path) {
    struct stat info {};
    // lstat records a symbolic link itself, not its target.
    if (::lstat(path.c_str(), &info) != 0) return;
    EntrySnapshot entry;
    entry.mode = info.st_mode;
    entry.mtime_ns = std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
    // Opening a FIFO here could block, so bytes are read from regular files alone.
    if (S_ISREG(info.st_mode) && (info.st_mode & S_IRUSR)) {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      entry.bytes = bytes.str();
    }
    entries[fs::relative(path, dir).string()] = entry;
  };
  // The directory itself goes in as ".", so its own modification time is compared too.
  take(dir);
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(
           dir, fs::directory_options::skip_permission_denied, error);
       it != fs::recursive_directory_iterator(); it.increment(error))
    take(it->path());
  return entries;
}

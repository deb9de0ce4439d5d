// Runs a command and prints, on standard error, the CPU time (user + system, microseconds)
// and the peak resident memory (kilobytes) of that one process, as the kernel accounted
// them, and its exit status, which it also returns:
//   run_measured [-k keys-file] [-o output-file] command args...
// With -k the command's standard input is a pipe that carries the file's bytes and stays
// open until the command exits (a caller who types ahead and stays on the line); -o sends
// its standard output to the file. The command runs in a session of its own, without a
// controlling terminal.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string ReadAll(const char* path) {
  std::string text;
  int fd = open(path, O_RDONLY);
  if (fd < 0) return text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const char* keys = nullptr;
  const char* output = nullptr;
  int first = 1;
  while (first + 1 < argc && argv[first][0] == '-') {
    if (std::strcmp(argv[first], "-k") == 0)
      keys = argv[first + 1];
    else if (std::strcmp(argv[first], "-o") == 0)
      output = argv[first + 1];
    else
      break;
    first += 2;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: run_measured [-k keys] [-o out] command args...\n");
    return 2;
  }
  int line[2] = {-1, -1};
  if (keys && pipe(line) != 0) return 2;
  std::signal(SIGPIPE, SIG_IGN);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (keys) {
      dup2(line[0], 0);
      close(line[0]);
      close(line[1]);
    }
    if (output) {
      int fd = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || dup2(fd, 1) < 0) _exit(127);
    }
    execvp(argv[first], argv + first);
    _exit(127);
  }
  if (keys) {
    close(line[0]);
    std::string typed = ReadAll(keys);
    if (write(line[1], typed.data(), typed.size()) < 0) std::perror("keys");
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) < 0) return 2;
  if (keys) close(line[1]);
  long user_us = usage.ru_utime.tv_sec * 1000000L + usage.ru_utime.tv_usec;
  long system_us = usage.ru_stime.tv_sec * 1000000L + usage.ru_stime.tv_usec;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::fprintf(stderr, "cpu_us=%ld user_us=%ld system_us=%ld maxrss_kb=%ld status=%d\n",
               user_us + system_us, user_us, system_us, usage.ru_maxrss, code);
  return code;
}

// Runs a command and prints, on standard error, the CPU time (user + system, microseconds) and the
// peak resident memory (kilobytes) of that one process, as the kernel accounted them:
//   run_measured [-i input-file] [-o output-file] command args...
// Standard input and output of the command come from and go to the named files (default:
// inherited). The exit status of the command is printed too, and returned.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const char* input = nullptr;
  const char* output = nullptr;
  int first = 1;
  while (first + 1 < argc && argv[first][0] == '-') {
    if (std::strcmp(argv[first], "-i") == 0)
      input = argv[first + 1];
    else if (std::strcmp(argv[first], "-o") == 0)
      output = argv[first + 1];
    else
      break;
    first += 2;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: run_measured [-i in] [-o out] command args...\n");
    return 2;
  }
  pid_t pid = fork();
  if (pid == 0) {
    if (input) {
      int fd = open(input, O_RDONLY);
      if (fd < 0 || dup2(fd, 0) < 0) _exit(127);
    }
    if (output) {
      int fd = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || dup2(fd, 1) < 0) _exit(127);
    }
    execvp(argv[first], argv + first);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) < 0) return 2;
  long user_us = usage.ru_utime.tv_sec * 1000000L + usage.ru_utime.tv_usec;
  long system_us = usage.ru_stime.tv_sec * 1000000L + usage.ru_stime.tv_usec;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::fprintf(stderr, "cpu_us=%ld user_us=%ld system_us=%ld maxrss_kb=%ld status=%d\n",
               user_us + system_us, user_us, system_us, usage.ru_maxrss, code);
  return code;
}

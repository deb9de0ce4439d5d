// The wait for a program the door runs: what it learns when the board took its children
// away, and a program left running when the wait is given up, still killed at its limit.
#include "toolkit/os/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// A board that ignores SIGCHLD has its children reaped for it: the wait fails at once,
// and says so, instead of waiting out the limit for a child that is gone.
TEST(ChildProcessTest, AWaitThatFindsNoChildIsAnError) {
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGCHLD, &ignore, &before);
  auto start = Clock::now();
  ChildOutcome outcome = RunChild("/bin/true", {}, std::chrono::seconds(30), {});
  auto took = Clock::now() - start;
  ::sigaction(SIGCHLD, &before, nullptr);
  EXPECT_EQ(outcome.end, ChildOutcome::End::kUnknown);
  EXPECT_EQ(outcome.status, ECHILD);
  EXPECT_EQ(ChildOutcomeText(outcome), "end unknown: No child processes");
  EXPECT_LT(took, std::chrono::seconds(10));
}

// Left at once: the program goes on, and its group is killed at the limit all the same.
TEST(ChildProcessTest, AProgramLeftRunningIsKilledAtItsLimit) {
  ScratchDir dir;
  dir.Write("slow.sh",
            "#!/bin/sh\necho $$ >\"$PID_FILE.new\"\nmv \"$PID_FILE.new\" \"$PID_FILE\"\n"
            "exec sleep 300\n");
  ::chmod((dir.path() + "slow.sh").c_str(), 0755);
  const std::string pid_file = dir.path() + "pid";
  ChildWatch watch;
  watch.leave = [&pid_file] { return ::access(pid_file.c_str(), F_OK) == 0; };
  constexpr auto kLimit = std::chrono::seconds(1);
  auto start = Clock::now();
  ChildOutcome outcome = RunChild(
      dir.path() + "slow.sh", {{"PID_FILE", pid_file}}, kLimit, [](std::string_view) {}, watch);
  EXPECT_EQ(outcome.end, ChildOutcome::End::kLeft);
  EXPECT_EQ(ChildOutcomeText(outcome), "left running");
  EXPECT_LT(Clock::now() - start, kLimit);
  pid_t pid = 0;
  std::ifstream(pid_file) >> pid;
  ASSERT_GT(pid, 0);
  int status = 0;
  pid_t waited = 0;
  while ((waited = ::waitpid(pid, &status, WNOHANG)) == 0 &&
         Clock::now() - start < std::chrono::seconds(10))
    ::usleep(20'000);
  ASSERT_EQ(waited, pid);
  EXPECT_GE(Clock::now() - start, kLimit);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

}  // namespace

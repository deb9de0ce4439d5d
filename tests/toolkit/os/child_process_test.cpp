// The wait for a program the door runs: how it ended, under a board that ignores SIGCHLD,
// and its limit, which holds for everything it started, also once the wait is given up.
#include "toolkit/os/child_process.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/scratch_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// A board that ignores SIGCHLD would have the program reaped before the door learns how it
// ended: its keeper waits for it with SIGCHLD at its default.
TEST(ChildProcessTest, ABoardThatIgnoresChildSignalsStillLearnsHowItEnded) {
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGCHLD, &ignore, &before);
  auto start = Clock::now();
  ChildOutcome outcome = RunChild("/bin/false", {}, std::chrono::seconds(30), {});
  auto took = Clock::now() - start;
  ::sigaction(SIGCHLD, &before, nullptr);
  EXPECT_EQ(outcome.end, ChildOutcome::End::kExited);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_LT(took, std::chrono::seconds(10));
}

class ChildLimitTest : public ::testing::Test {
 protected:
  // A program that starts, in the background, a process that writes its pid where
  // PID_FILE says and sleeps; setsid before it makes that process leave the group and session.
  std::string Program(const std::string& name, const std::string& start, const std::string& then) {
    dir_.Write(name, "#!/bin/sh\n" + start +
                         " sh -c 'echo $$ >\"$PID_FILE.new\"; mv \"$PID_FILE.new\" "
                         "\"$PID_FILE\"; exec sleep 300' &\n" +
                         then + "\n");
    ::chmod((dir_.path() + name).c_str(), 0755);
    return dir_.path() + name;
  }
  // The pid the background process wrote, once it has.
  pid_t StartedPid() const {
    for (int i = 0; i < 500 && ::access(pid_file_.c_str(), F_OK) != 0; ++i)
      ::usleep(10'000);
    pid_t pid = 0;
    std::ifstream(pid_file_) >> pid;
    return pid;
  }
  // Whether pid is gone within the time given.
  static bool GoneWithin(pid_t pid, std::chrono::milliseconds time) {
    auto until = Clock::now() + time;
    while (::kill(pid, 0) == 0 && Clock::now() < until)
      ::usleep(10'000);
    return ::kill(pid, 0) != 0;
  }
  ChildOutcome Run(const std::string& program, const ChildWatch& watch = {}) const {
    return RunChild(
        program, {{"PID_FILE", pid_file_}}, kLimit, [](std::string_view) {}, watch);
  }

  static constexpr auto kLimit = std::chrono::seconds(1);
  ScratchDir dir_;
  std::string pid_file_ = dir_.path() + "pid";
};

// What the program started is killed with it at the limit, also what left its session.
TEST_F(ChildLimitTest, EverythingItStartedIsKilledAtTheLimit) {
  for (const char* start : {"", "setsid"}) {
    SCOPED_TRACE(start);
    ::unlink(pid_file_.c_str());
    auto begin = Clock::now();
    ChildOutcome outcome = Run(Program("hangs.sh", start, "exec sleep 300"));
    EXPECT_EQ(outcome.end, ChildOutcome::End::kTimedOut);
    EXPECT_GE(Clock::now() - begin, kLimit);
    pid_t pid = StartedPid();
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0) << "still running";
  }
}

// A program that ends at once leaves what it started running up to its limit, no longer.
TEST_F(ChildLimitTest, WhatOutlivesTheProgramIsKilledAtTheLimit) {
  auto begin = Clock::now();
  ChildOutcome outcome = Run(Program("leaves.sh", "setsid", "exit 0"));
  EXPECT_EQ(outcome.end, ChildOutcome::End::kExited);
  EXPECT_EQ(outcome.status, 0);
  pid_t pid = StartedPid();
  ASSERT_GT(pid, 0);
  EXPECT_LT(Clock::now() - begin, kLimit);
  EXPECT_EQ(::kill(pid, 0), 0) << "killed before the limit";
  EXPECT_TRUE(GoneWithin(pid, std::chrono::seconds(5)));
  EXPECT_GE(Clock::now() - begin, kLimit);
}

// Left at once: the program goes on, and it is killed at the limit all the same, with what
// it started.
TEST_F(ChildLimitTest, AProgramLeftRunningIsKilledAtItsLimit) {
  int wake[2];
  ASSERT_EQ(::pipe(wake), 0);
  // The wait wakes once the program has started what it leaves running.
  std::thread waker([this, &wake] {
    StartedPid();
    ssize_t ignored = ::write(wake[1], "x", 1);
    (void)ignored;
  });
  ChildWatch watch;
  watch.wake_on.push_back({wake[0], POLLIN, 0});
  watch.leave = [this] { return ::access(pid_file_.c_str(), F_OK) == 0; };
  auto begin = Clock::now();
  ChildOutcome outcome = Run(Program("slow.sh", "setsid", "exec sleep 300"), watch);
  waker.join();
  ::close(wake[0]);
  ::close(wake[1]);
  EXPECT_EQ(outcome.end, ChildOutcome::End::kLeft);
  EXPECT_EQ(ChildOutcomeText(outcome), "left running");
  EXPECT_LT(Clock::now() - begin, kLimit);
  pid_t pid = StartedPid();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(::kill(pid, 0), 0);
  EXPECT_TRUE(GoneWithin(pid, std::chrono::seconds(5)));
  EXPECT_GE(Clock::now() - begin, kLimit);
}

// Left while it still has much to print: its output is taken and dropped, so it goes on.
TEST_F(ChildLimitTest, AProgramLeftRunningMayGoOnPrinting) {
  const std::string done = dir_.path() + "done";
  dir_.Write("chatty.sh",
             "#!/bin/sh\necho $$ >\"$PID_FILE\"\nsleep 0.2\n"
             "head -c 1000000 /dev/zero\ntouch \"" +
                 done + "\"\nexec sleep 300\n");
  ::chmod((dir_.path() + "chatty.sh").c_str(), 0755);
  ChildWatch watch;
  watch.leave = [this] { return ::access(pid_file_.c_str(), F_OK) == 0; };
  ChildOutcome outcome = RunChild(
      dir_.path() + "chatty.sh", {{"PID_FILE", pid_file_}}, std::chrono::seconds(5),
      [](std::string_view) {}, watch);
  EXPECT_EQ(outcome.end, ChildOutcome::End::kLeft);
  for (int i = 0; i < 300 && ::access(done.c_str(), F_OK) != 0; ++i)
    ::usleep(10'000);
  EXPECT_EQ(::access(done.c_str(), F_OK), 0) << "stopped while printing";
  pid_t pid = StartedPid();
  ASSERT_GT(pid, 0);
  ::kill(-pid, SIGKILL);
}

}  // namespace

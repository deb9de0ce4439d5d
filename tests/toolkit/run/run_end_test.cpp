#include "toolkit/run/run_end.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the exit procedure and the cleanups saw, in order.
std::string g_seen;

void SeeEnd() {
  const RuntimeErrorInfo& error = PendingRuntimeError();
  g_seen += "exit(" + std::to_string(static_cast<int>(ExitCodeInForce())) +
            (error.pending ? " error " + std::to_string(error.code) : "") + ")";
}

class RunEndTest : public ::testing::Test {
 protected:
  void SetUp() override { g_seen.clear(); }
};

TEST_F(RunEndTest, EveryEndRunsTheExitProcedureThenTheCleanupsNewestFirst) {
  struct Case {
    const char* what;
    void (*body)();
    int code;
    std::string seen;
  };
  const Case cases[] = {
      {"an exit code", [] { EndRun(ExitCode::kInactivity); }, 3, "exit(3)second first"},
      {"a file error",
       [] {
         throw FileError{101, CodeLocation::Here()};
       },
       101, "exit(101 error 101)second first"},
      {"a runtime error", [] { RunError(5); }, 5, "exit(5 error 5)second first"},
      {"a body that returns", [] {}, 0, "exit(0)second first"},
  };
  for (const Case& c : cases) {
    g_seen.clear();
    int code = RunToEnd([&c] {
      SetExitProcedure(SeeEnd);
      AtRunEnd([] { g_seen += "first"; });
      AtRunEnd([] { g_seen += "second "; });
      c.body();
    });
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_EQ(g_seen, c.seen) << c.what;
    EXPECT_FALSE(InExitProcedure()) << c.what;
  }
}

TEST_F(RunEndTest, AnEndInsideTheExitProcedureOrACleanupStopsItAndReplacesTheCode) {
  int code = RunToEnd([] {
    SetExitProcedure([] {
      g_seen += InExitProcedure() ? "in " : "out ";
      RunError(101);  // the error log cannot be written, say
      g_seen += "never";
    });
    AtRunEnd(SeeEnd);
    RunError(100);
  });
  EXPECT_EQ(code, 101);
  EXPECT_EQ(g_seen, "in exit(101 error 100)");  // the first error stays the one reported
  g_seen.clear();
  code = RunToEnd([] {
    AtRunEnd([] { g_seen += "older"; });
    AtRunEnd([] {
      g_seen += "newer ";
      EndRun(ExitCode::kCarrierLost);
    });
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(g_seen, "newer ");
}

TEST_F(RunEndTest, ARunEndsAtItsOwnFrameAndTheNextStartsClean) {
  EXPECT_EQ(RunToEnd([] {
              SetExitProcedure(SeeEnd);
              RunError(2);
            }),
            2);
  EXPECT_EQ(g_seen, "exit(2 error 2)");
  EXPECT_FALSE(PendingRuntimeError().pending);
  g_seen.clear();
  EXPECT_EQ(RunToEnd([] {}), 0);
  EXPECT_EQ(g_seen, "");  // the last run's exit procedure is gone with it
}

}  // namespace

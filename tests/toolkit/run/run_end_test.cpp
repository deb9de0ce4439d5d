/*
 * Runs small bodies under RunToEnd and checks how each run ends: its exit code, and the order in
 * which the exit procedure and the cleanups are called. These add to g_seen, so one string
 * comparison covers both order and content. A run may end by EndRun, a file error, another
 * exception or a plain return, and the later tests cover an end within an end and what is left for
 * the next run.
 */
#include "toolkit/run/run_end.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// What the exit procedure and the cleanups saw, in order.
std::string g_seen;

// Records the code in force and the pending error separately, because the two can differ once a
// second failure has replaced the code.
void SeeEnd() {
  const RuntimeErrorInfo& error = PendingRuntimeError();
  g_seen +=
      "exit(" + std::to_string(static_cast<int>(ExitCodeInForce())) +
      (error.pending ? " error " + std::to_string(static_cast<int>(error.code)) + " " + error.cause
                     : "") +
      ")";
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
  // With an errno of 0 the cause has no system text and says that the file ends too soon. Where
  // only an errno is given the code is derived from it: EACCES gives 5.
  const Case cases[] = {
      {"an exit code", [] { EndRun(ExitCode::kInactivity); }, 3, "exit(3)second first"},
      {"a file error",
       [] { ThrowFileError(DosError::kWriteError, "write", "EXITINFO.BBS", ENOSPC); }, 101,
       "exit(101 error 101 EXITINFO.BBS: write: No space left on device)second first"},
      {"a file error by its errno", [] { ThrowFileError("open", "/door/ACTIVE10.DAT", EACCES); }, 5,
       "exit(5 error 5 /door/ACTIVE10.DAT: open: Permission denied)second first"},
      {"a short read", [] { ThrowFileError(DosError::kReadError, "read", "MSGHDR.BBS", 0); }, 100,
       "exit(100 error 100 MSGHDR.BBS: read: the file ends too soon)second first"},
      // Not a file's failure, and still a runtime error: the exit procedure and the
      // cleanups (the terminal's restore among them) run as for any other.
      {"an allocation failure", [] { throw std::bad_alloc(); }, 203,
       "exit(203 error 203 out of memory: std::bad_alloc)second first"},
      {"a library's throw", [] { throw std::out_of_range("vector index"); }, 217,
       "exit(217 error 217 unhandled exception: vector index)second first"},
      {"a body that returns", [] {}, 0, "exit(0)second first"},
  };
  for (const Case& c : cases) {
    g_seen.clear();
    // Both kinds of hook are set inside the body because they belong to the run in progress.
    int code = RunToEnd([&c] {
      SetExitProcedure(SeeEnd);
      // Registered first and so called last, which gives "second first" in the record.
      AtRunEnd([] { g_seen += "first"; });
      AtRunEnd([] { g_seen += "second "; });
      c.body();
    });
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_EQ(g_seen, c.seen) << c.what;
    // The mark for being inside the exit procedure has to be cleared however the run ended.
    EXPECT_FALSE(InExitProcedure()) << c.what;
  }
}

TEST_F(RunEndTest, AnEndInsideTheExitProcedureOrACleanupStopsItAndReplacesTheCode) {
  // The read error sets code 100 and starts the exit procedure, whose own write error stops it
  // before "never" and changes the code to 101. The cleanup still runs and sees code 101 beside
  // error 100.
  int code = RunToEnd([] {
    SetExitProcedure([] {
      g_seen += InExitProcedure() ? "in " : "out ";
      // The error log cannot be written, say.
      ThrowFileError(DosError::kWriteError, "write", "VARRA01.ERR", ENOSPC);
      g_seen += "never";
    });
    AtRunEnd(SeeEnd);
    ThrowFileError(DosError::kReadError, "read", "ACTIVE10.DAT", EIO);
  });
  EXPECT_EQ(code, 101);
  // The first error stays the one reported.
  EXPECT_EQ(g_seen, "in exit(101 error 100 ACTIVE10.DAT: read: Input/output error)");
  g_seen.clear();
  code = RunToEnd([] {
    AtRunEnd([] { g_seen += "older"; });
    AtRunEnd([] {
      g_seen += "newer ";
      // Ending the run here skips the older cleanup, and the code goes from the 0 of a body that
      // returned to 1.
      EndRun(ExitCode::kCarrierLost);
    });
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(g_seen, "newer ");
}

TEST_F(RunEndTest, ARunEndsAtItsOwnFrameAndTheNextStartsClean) {
  EXPECT_EQ(RunToEnd([] {
              SetExitProcedure(SeeEnd);
              ThrowFileError("open", "NEW10.TXT", ENOENT);
            }),
            2);
  EXPECT_EQ(g_seen, "exit(2 error 2 NEW10.TXT: open: No such file or directory)");
  EXPECT_FALSE(PendingRuntimeError().pending);
  g_seen.clear();
  // Nothing is registered in this run, so any text in g_seen would come from hooks left by the one
  // before.
  EXPECT_EQ(RunToEnd([] {}), 0);
  EXPECT_EQ(g_seen, "");  // the last run's exit procedure is gone with it
}

}  // namespace

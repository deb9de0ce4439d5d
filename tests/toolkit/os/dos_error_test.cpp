#include "toolkit/os/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// The errnos a real disk gives, each to the number and the error log's line DOS gave for it.
TEST(DosErrorTest, TheErrnosOfARealDisk) {
  struct Case {
    int errno_value;
    int number;
    const char* line;
  };
  const Case cases[] = {
      {ENOENT, 2, "DOS ERROR : File Not Found"},
      {ENOTDIR, 3, "DOS ERROR : Path Not Found"},
      {EACCES, 5, "DOS ERROR : File access denied"},
      {EROFS, 5, "DOS ERROR : File access denied"},
      {ENOSPC, 101, "I/O ERROR : Disk write error!"},
      {EDQUOT, 101, "I/O ERROR : Disk write error!"},
      {EIO, 100, "I/O ERROR : Disk read error, read past EoF on Typed File!"},
      {EMFILE, 4, "DOS ERROR : Too many open files!"},
      {EXDEV, 17, "DOS ERROR : Can't rename across drives!"},
      {EBADF, 6, "DOS ERROR : Bad file handle!"},
      {0, 100, "I/O ERROR : Disk read error, read past EoF on Typed File!"},
  };
  for (const Case& c : cases) {
    DosError error = DosErrorNumber(c.errno_value);
    EXPECT_EQ(static_cast<int>(error), c.number) << c.errno_value;
    EXPECT_EQ(DosErrorLine(error), c.line) << c.errno_value;
  }
}

// The numbers that are no file's: the run's own failures.
TEST(DosErrorTest, RuntimeErrorsOfTheProgram) {
  EXPECT_EQ(DosErrorLine(DosError::kOutOfMemory),
            "FATAL ERROR : Heap overflow! (Not enough memory to run)");
  EXPECT_EQ(DosErrorLine(DosError::kUnhandledException), "FATAL ERROR : Unhandled exception!");
}

}  // namespace

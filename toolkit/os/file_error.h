#pragma once
// A file operation that failed where its caller does not handle the failure. The file
// layer throws it; it unwinds to the outermost frame of the run, which ends the run as a
// runtime error with the number (destructors on the way release locks and remove scratch
// files). A caller that can go on catches it, or uses the Try forms.

#include "toolkit/os/code_location.h"

struct FileError {
  int code = 0;  // DOS-style: 2 file not found ... 100 read error, 101 write error
  CodeLocation where;
};

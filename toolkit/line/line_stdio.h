#pragma once
// The standard-I/O line on any pair of descriptors: what OpenStdioLine uses for 0 and 1, and
// what tests use for pipes and socket pairs.

#include <memory>

#include "toolkit/line/line.h"

/// A line that reads the caller from input and writes to output. A terminal input is put in
/// raw mode; both descriptors are made non-blocking. Close (or the end of the object) puts
/// them back as they were; the descriptors themselves stay open.
std::unique_ptr<Line> OpenDescriptorLine(int input, int output);

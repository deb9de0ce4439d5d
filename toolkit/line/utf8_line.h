#pragma once
// For callers on UTF-8 terminals behind a board that does not convert: the door's code page
// 437 output goes out as UTF-8, and what such a terminal types comes back as code page 437.

#include <memory>

#include "toolkit/line/line.h"

/// A line that converts between code page 437 (the door's side) and UTF-8 (the caller's).
/// Bytes below 128 (text, control bytes, ANSI sequences) pass unchanged either way.
std::unique_ptr<Line> WrapUtf8Line(std::unique_ptr<Line> line);

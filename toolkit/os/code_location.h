#pragma once

/// A place in the source, taken where a call is written (as std::source_location, which
/// not every compiler and library pair of the build machines has).
struct CodeLocation {
  const char* file = "";
  unsigned line = 0;
  static constexpr CodeLocation Here(const char* file = __builtin_FILE(),
                                     unsigned line = __builtin_LINE()) {
    return {file, line};
  }
};

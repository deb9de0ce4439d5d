/*
 * Opens the stdio line for an empty or "stdio" spec, otherwise null.
 */
#include <cstdlib>

#include "toolkit/line.h"

std::unique_ptr<Line> OpenLine(std::string_view spec, long, bool) {
  if (spec.empty() || spec == "stdio") return OpenStdioLine();
  return nullptr;
}

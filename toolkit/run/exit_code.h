#pragma once
// The exit codes a run ends with. The board reads them, so their numbers are fixed. A
// failure the door does not handle ends with its DOS-style number instead (dos_error.h),
// and a sysop command run from the shell with a status of its own.

#include <cstdint>

enum class ExitCode : std::uint8_t {
  kNormal = 0,
  kCarrierLost = 1,
  kTimeLimit = 2,
  kInactivity = 3,
  kDropFileMissing = 4,  // or one that cannot be used
  kExitInfoMissing = 5,
  kDirectoryError = 6,
  kCtsTimeOut = 7,  // the line would not take output
  kRaxitSemaphore = 8,
  kEndedByBoard = 11,  // SIGTERM: the board ends the call
  kConfigurationMissing = 12,
  kEnvironmentMissing = 14,  // ended before the exit hook is in place: no row, no log
  kBadNodeNumber = 15,
};

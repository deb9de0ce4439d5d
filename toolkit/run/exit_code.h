#pragma once
// The exit codes a run ends with. The board reads them, so their numbers are fixed.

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
  kFileLockTimeOut = 9,
  kLoggedOff = 10,
  kConfigurationMissing = 12,
  kEnvironmentMissing = 14,
  kBadNodeNumber = 15,
  kCtrlBreak = 255,
};

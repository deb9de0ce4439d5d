#pragma once
// The environment the board started the door with, read once at start-up.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/run/start_up_value.h"

/// The variables the door reads; an empty string stands for one that is unset or empty.
struct RunEnvironment {
  std::string DoorDir;                    // VARORA_DIR
  std::optional<std::string> SearchPath;  // PATH, to find the program by its name
  bool DebugLogOn = false;                // VARORA_DEBUG=ON
  bool BufferedOutput = false;            // OUTBUFF=ON
  std::string Line;                       // VARORA_LINE: the caller's line
  std::string Charset;                    // VARORA_CHARSET: the line's character set
  std::string LcAll, LcCtype, Lang;       // the locale of the sysop's terminal
  std::string RedemptionHook;             // VARORA_ON_REDEEM
  std::string VendorPhone;                // VARORA_VENDOR_PHONE
  std::string Sysop;                      // VARORA_SYSOP: the sysop's name, over the drop file's
  std::string TimeUnits;                  // VARORA_TIME_UNITS: DOOR32.SYS line 9's unit
  bool SynchronetNode = false;            // SBBSCTRL set: Synchronet started the door
  /// The board's directories by variable: RA, QUICK, SBBS and RASEM, those set.
  std::map<std::string, std::string, std::less<>> BoardVariables;

  /// The value of the board's variable of that name; empty when it is not set.
  std::string_view BoardVariable(std::string_view name) const;
};

/// The variables as the process has them now.
RunEnvironment ReadEnvironment();

/// The environment of this run, as start-up read it.
inline StartUpValue<RunEnvironment> Environment;

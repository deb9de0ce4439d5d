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
  std::string door_dir;                    // VARORA_DIR
  std::optional<std::string> search_path;  // PATH, to find the program by its name
  bool debug_log_on = false;               // VARORA_DEBUG=ON
  bool buffered_output = false;            // OUTBUFF=ON
  std::string line;                        // VARORA_LINE: the caller's line
  std::string charset;                     // VARORA_CHARSET: the line's character set
  std::string LcAll, LcCtype, lang;        // the locale of the sysop's terminal
  std::string redemption_hook;             // VARORA_ON_REDEEM
  std::string vendor_phone;                // VARORA_VENDOR_PHONE
  std::string sysop;                       // VARORA_SYSOP: the sysop's name, over the drop file's
  std::string time_units;                  // VARORA_TIME_UNITS: DOOR32.SYS line 9's unit
  bool synchronet_node = false;            // SBBSCTRL set: Synchronet started the door
  /// The board's directories by variable: RA, QUICK, SBBS and RASEM, those set.
  std::map<std::string, std::string, std::less<>> board_variables;

  /// The value of the board's variable of that name; empty when it is not set.
  std::string_view BoardVariable(std::string_view name) const;
};

/// The variables as the process has them now.
RunEnvironment ReadEnvironment();

/// The environment of this run, as start-up read it.
inline StartUpValue<RunEnvironment> Environment;

#pragma once
// The door's one global state, alive for the whole run. The door's procedures work on it
// directly, as a door of its kind does; nothing else is passed through globals.

#include <cstdint>
#include <string>

#include "door/activity_log.h"

enum class SidKind { k10, k25 };

struct DoorState {
  // Run-wide settings (start-up).
  std::string DoorDir;               // the door directory, ending in "/"
  std::string NodeNumberText;        // as typed, at most 4
  std::string NodeFileText = "001";  // as used in file names, at most 3
  std::string DoorTitle = "VaroRA v2.01";

  // Command-line switches.
  bool AddSecurity = false;  // /A
  bool UpdateRecord = true;  // /U clears it

  // VARORA.CFG, by the position of its counted line.
  std::uint16_t CfgSecurity10 = 0;                                 // 1
  std::uint16_t CfgSubDays10 = 0;                                  // 2
  std::uint16_t CfgSecurity25 = 0;                                 // 3
  std::uint16_t CfgSubDays25 = 0;                                  // 4
  std::uint16_t CfgGroup10 = 0;                                    // 6
  std::uint16_t CfgGroup25 = 0;                                    // 7
  std::int32_t CfgCredits10 = 0;                                   // 8
  std::int32_t CfgCredits25 = 0;                                   // 9
  std::string CfgFlagsA10, CfgFlagsB10, CfgFlagsC10, CfgFlagsD10;  // 10-13
  std::string CfgFlagsA25, CfgFlagsB25, CfgFlagsC25, CfgFlagsD25;  // 14-17
  std::string CfgMsgBasePath;                                      // 18
  std::int16_t CfgMsgBoard = 0;                                    // 19
  std::string CfgSemaphorePath;                                    // 20
  std::string CfgNewList10;                                        // 21
  std::string CfgNewList25;                                        // 22
  std::int16_t CfgMenuMode = 0;                                    // 23
  // Whether lines 1 and 3 were empty (their value then is the caller's own level).
  bool CfgSecurity10Empty = false;
  bool CfgSecurity25Empty = false;

  // Switches derived from the configuration.
  bool NotifySwitch = false;
  bool FlagsConfigured = false;

  // Redemption.
  std::string EnteredSid;
  std::string KindAmount;
  std::int64_t ActiveCount = 0;
  bool RecordUpdated = false;
  bool WarningSent = false;
  bool Redeeming10 = false;
  bool Redeeming25 = false;

  ActivityLog Log;  // VARO_<node>.LOG
};

inline DoorState Door;

#pragma once
// frame/: the door's frame under its features: the settings and VARORA.CFG, the door
// directory, the activity log, and every end of a run.
// The run's settings: the door directory and the node, the command-line switches and
// VARORA.CFG. Start-up fills them in; from then on they are read only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/run/start_up_value.h"

enum class SidKind { k10, k25 };
inline constexpr SidKind kSidKinds[] = {SidKind::k10, SidKind::k25};

/// The sysop's settings for one kind of SID.
struct KindSettings {
  std::uint16_t Security = 0;
  bool SecurityEmpty = false;  // the line was empty: Security is the caller's own level
  std::uint16_t SubDays = 0;
  std::uint16_t Group = 0;
  std::int32_t Credits = 0;
  std::array<std::string, 4> Flags;  // letters A, B, C, D
  std::string NewList;               // the vendor list to merge, upper case
};

/// What VARORA.CFG sets, and the switches derived from it.
struct DoorConfiguration {
  std::array<KindSettings, 2> Kinds;
  std::string CfgMsgBasePath;
  std::int16_t CfgMsgBoard = 0;
  std::string CfgSemaphorePath;
  std::int16_t CfgMenuMode = 0;

  // Switches derived from the configuration.
  bool NotifySwitch = false;
  bool FlagsConfigured = false;
  bool RaxitCheck = false;  // a semaphore directory is set: the board's RAXIT files count

  /// Whether the menu mode offers the kind (1: $10, 2: $25, 3: both); the list update
  /// merges the kinds it offers.
  bool Offers(SidKind kind) const {
    return CfgMenuMode == 3 || CfgMenuMode == (kind == SidKind::k10 ? 1 : 2);
  }
  const KindSettings& Kind(SidKind kind) const { return Kinds[static_cast<std::size_t>(kind)]; }
  KindSettings& Kind(SidKind kind) { return Kinds[static_cast<std::size_t>(kind)]; }
};

struct DoorSettings : DoorConfiguration {
  std::string DoorDir;               // the door directory, ending in "/"
  std::string NodeNumberText;        // as typed, at most 4
  std::string NodeFileText = "001";  // as used in file names, at most 3

  // Command-line switches.
  bool AddSecurity = false;  // /A
  bool UpdateRecord = true;  // /U clears it
};

/// The flags (1-8) a configured flag string turns on for its letter: each digit 1 to 8,
/// in order, repeats included. A string of fewer than two characters turns on none; the
/// digit 0 and every other character are ignored.
std::vector<int> FlagsOfString(std::string_view text);

/// The settings of this run, as start-up set them.
inline StartUpValue<DoorSettings> Settings;

/// A message base directory shorter than this is taken for none: posting is off.
inline constexpr std::size_t kShortestBasePath = 5;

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
  std::uint16_t security = 0;
  bool security_empty = false;  // the line was empty: Security is the caller's own level
  std::uint16_t sub_days = 0;
  std::uint16_t group = 0;
  std::int32_t credits = 0;
  std::array<std::string, 4> flags;  // letters A, B, C, D
  std::string new_list;              // the vendor list to merge, upper case
};

/// What VARORA.CFG sets, and the switches derived from it.
struct DoorConfiguration {
  std::array<KindSettings, 2> kinds;
  std::string cfg_msg_base_path;
  std::int16_t cfg_msg_board = 0;
  std::string cfg_semaphore_path;
  std::int16_t cfg_menu_mode = 0;

  // Switches derived from the configuration.
  bool notify_switch = false;
  bool flags_configured = false;
  bool raxit_check = false;  // a semaphore directory is set: the board's RAXIT files count

  /// Whether the menu mode offers the kind (1: $10, 2: $25, 3: both); the list update
  /// merges the kinds it offers.
  bool Offers(SidKind kind) const {
    return cfg_menu_mode == 3 || cfg_menu_mode == (kind == SidKind::k10 ? 1 : 2);
  }
  const KindSettings& Kind(SidKind kind) const { return kinds[static_cast<std::size_t>(kind)]; }
  KindSettings& Kind(SidKind kind) { return kinds[static_cast<std::size_t>(kind)]; }
};

struct DoorSettings : DoorConfiguration {
  std::string door_dir;                // the door directory, ending in "/"
  std::string node_number_text;        // as typed, at most 4
  std::string node_file_text = "001";  // as used in file names, at most 3

  // Command-line switches.
  bool add_security = false;  // /A
  bool update_record = true;  // /U clears it
};

/// The flags (1-8) a configured flag string turns on for its letter: each digit 1 to 8,
/// in order, repeats included. A string of fewer than two characters turns on none; the
/// digit 0 and every other character are ignored.
std::vector<int> FlagsOfString(std::string_view text);

/// The settings of this run, as start-up set them.
inline StartUpValue<DoorSettings> Settings;

/// A message base directory shorter than this is taken for none: posting is off.
inline constexpr std::size_t kShortestBasePath = 5;

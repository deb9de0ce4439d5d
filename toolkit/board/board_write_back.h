#pragma once
// The upgrade written back where today's boards read it after the door exits: DOOR.SYS
// for a DOOR.SYS call, MODUSER.DAT beside a DOOR32.SYS. EXITINFO.BBS is written apart
// from this, whenever the call has one.

#include <cstdint>
#include <string>
#include <string_view>

/// What one redemption gave the caller.
struct BoardUpgrade {
  std::int32_t credits_added = 0;
  std::uint16_t security = 0;  // the level to write back; 0: the board's stays
  std::string sub_date;        // the new date, "MM-DD-YY"; empty when it was not extended
  std::uint32_t flags_on = 0;  // the flags it turned on (see flag_letters.h)
};

/// Writes the upgrade back for the board, each file replaced in one step:
/// - a DOOR.SYS call: line 15 the level, line 25 the date in the form the line had, line 23
///   the flags in letter form when the line holds only letters and blanks (the letters there
///   kept); every other byte stays, and a file too short for a line keeps it missing;
/// - a DOOR32.SYS call of Synchronet: MODUSER.DAT in the node directory, carrying this
///   call's redemptions together (credits summed, the level given, the flags of all);
/// - a DORINFO call, or a DOOR32.SYS call of a board that reads nothing back: nothing.
/// Returns the path written, empty when none. A write that fails (FileError) leaves the
/// file as it was and the call's totals without this upgrade.
std::string WriteBackUpgrade(const BoardUpgrade& upgrade);
/// The file WriteBackUpgrade writes for this call, empty when none.
std::string WriteBackTarget();

/// DOOR.SYS text with the upgrade in its lines 15, 23 and 25, every other byte kept.
std::string DoorSysWithUpgrade(std::string_view door_sys, const BoardUpgrade& upgrade);
/// The eight lines of MODUSER.DAT for credits, a level (0: none) and flags.
std::string ModUserText(std::int64_t credits, std::uint16_t security, std::uint32_t flags);

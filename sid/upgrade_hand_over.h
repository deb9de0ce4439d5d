#pragma once
// A redemption's upgrade handed to the board beyond EXITINFO.BBS: written back into the
// file the board reads after the door exits, and given to the sysop's redemption hook.

#include <string>
#include <string_view>

#include "frame/door_settings.h"

/// Why an upgrade of this call would reach no board: no EXITINFO.BBS, no file the board
/// reads back, no redemption hook. Empty when it reaches one.
std::string UpgradeReachesNoBoard();

/// After the record held in memory took the upgrade of a SID of the kind: writes it back
/// for the board, logs what could not be applied there, and runs the redemption hook.
/// False when the hook failed: the caller is told the sysop will apply the upgrade.
bool HandUpgradeToBoard(SidKind kind, std::string_view sid);

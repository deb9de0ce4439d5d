#pragma once
// A redemption's upgrade handed to the board beyond EXITINFO.BBS: written back into the
// file the board reads after the door exits, and given to the sysop's redemption hook.

#include <string_view>

#include "frame/door_settings.h"

/// After the record held in memory took the upgrade of a SID of the kind: writes it back
/// for the board, logs what could not be applied there, and runs the redemption hook.
void HandUpgradeToBoard(SidKind kind, std::string_view sid);

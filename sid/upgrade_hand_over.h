#pragma once
// A redemption's upgrade handed to the board beyond EXITINFO.BBS: written back into the
// file the board reads after the door exits, and given to the sysop's redemption hook.

#include <string>
#include <string_view>

#include "frame/door_settings.h"
#include "sid/purchase_record.h"
#include "toolkit/board/board_write_back.h"

/// Why an upgrade of this call would reach no board: no EXITINFO.BBS, no file the board
/// reads back, no redemption hook. Empty when it reaches one.
std::string UpgradeReachesNoBoard();

/// What the board gets of a SID of the kind, from the record held in memory after it took
/// the upgrade: what is written back, and the hook's values.
struct BoardHandOver {
  BoardUpgrade upgrade;
  HookValues hook_values;
};
BoardHandOver HandOverOf(SidKind kind, std::string_view sid);

/// The hook's values of a purchase with this call's node and drop file in place of those of
/// the call that made it.
void TakeThisCallsPlace(HookValues& values);

/// The steps the board's hand-over takes in this call: the write-back, the hook.
std::vector<PurchaseStep> HandOverSteps();

/// Writes the hand-over back for the board, logs what could not be applied there, and runs
/// the redemption hook, noting each step in completion. A write-back that fails is logged
/// with its file and the SID, and the hook still runs. False when either failed: the
/// caller is told the sysop will apply the upgrade.
bool HandUpgradeToBoard(SidKind kind, std::string_view sid, const BoardHandOver& hand_over,
                        PurchaseCompletion& completion);

/// The two steps alone, for a later call finishing a purchase; true when the step reached
/// the board.
bool WriteBackForPurchase(std::string_view sid, const BoardUpgrade& upgrade,
                          PurchaseCompletion& completion);
bool RunHookForPurchase(std::string_view sid, const HookValues& values,
                        PurchaseCompletion& completion);

#pragma once
// The sections of varora --check, each reading what a call reads and changing nothing.

#include "door/check/report.h"
#include "frame/door_settings.h"

/// VARORA.CFG: the settings as the door will use them and the switches derived from them,
/// or the counted lines of a file of the wrong count. False when there are no settings to
/// go on with.
bool CheckConfiguration(CheckReport& report, DoorSettings& settings);
/// The active list, used register and new vendor list of one kind.
void CheckSidKind(CheckReport& report, const DoorSettings& settings, SidKind kind);
/// The completion record of one kind and the purchases it has no completion for.
void CheckPurchases(CheckReport& report, const DoorSettings& settings, SidKind kind);
/// The five files of the message base and the test an append makes first.
void CheckMessageBase(CheckReport& report, const DoorSettings& settings);

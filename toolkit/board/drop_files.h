#pragma once
// The drop files the board wrote for the call, and their text as they are read, without the
// files: what each drop file says is a value; ReadDropFiles puts the call's into Call.

#include <optional>
#include <string_view>

#include "toolkit/board/call_facts.h"

/// Reads the drop file (the one /D:<path> names, else DORINFO<node>.DEF, or DOOR.SYS under
/// /D) and EXITINFO.BBS from dir (empty: the node directory) into Call. Ends the run with 4
/// when the drop file is missing or cannot be used, 5 when a DORINFO call's EXITINFO.BBS is
/// missing.
void ReadDropFiles(std::string_view node, std::string_view dir);
/// What the lines of a DORINFO1.DEF say; missing or garbled lines give defaults.
DropFacts ParseDorinfo(std::string_view text);
/// What the lines of a DOOR.SYS say, the same way.
DropFacts ParseDoorSys(std::string_view text);
/// The unit of DOOR32.SYS line 9: the board's (seconds for WWIV, minutes for Synchronet and
/// Envy, above 1440 seconds for the others), or the one VARORA_TIME_UNITS names.
enum class TimeUnits { kByBoard, kSeconds, kMinutes };
/// What the lines of a DOOR32.SYS say; nothing for a text of fewer than its eleven lines.
/// The minutes left are kept within 1 to 1440.
std::optional<DropFacts> ParseDoor32Sys(std::string_view text,
                                        TimeUnits units = TimeUnits::kByBoard);
/// VARORA_TIME_UNITS: "seconds" or "minutes" in any letter case; anything else is kByBoard.
TimeUnits TimeUnitsSetting(std::string_view setting);

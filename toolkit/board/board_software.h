#pragma once
// The board software that started the call, where the drop file or the environment tells
// it: DOOR32.SYS line 4 names it; Synchronet also sets SBBSCTRL for the doors it runs.

#include <cstdint>
#include <string_view>

enum class BoardSoftware { kOther, kSynchronet, kEnvy, kWwiv };

/// The software a DOOR32.SYS line 4 names ("Synchronet BBS for Linux  Version 3.22a",
/// "Envy 0.1-6c10b02", "WWIV ..."); kOther for anything else (ENiGMA 1/2 writes the
/// board's own name there).
BoardSoftware SoftwareNamed(std::string_view line4);

/// The software of this call: DOOR32.SYS line 4, or SBBSCTRL for a DOOR.SYS call.
BoardSoftware CallBoardSoftware();

/// Synchronet's sysop level: a level written back at or above it is ignored by the board.
inline constexpr std::uint16_t kSynchronetSysopLevel = 90;

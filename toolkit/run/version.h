#pragma once
// The program's version, in one place: the build's project version (CMakeLists.txt).

#include <string>
#include <string_view>

inline constexpr std::string_view kVersionText = VARORA_VERSION_TEXT;
/// The door's name and version as the caller, the sysop and the logs see it.
inline const std::string kDoorTitle = "VaroRA v" VARORA_VERSION_TEXT;

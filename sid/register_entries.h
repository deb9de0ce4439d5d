#pragma once
// The entries of a used register read back: " <$> 1234567 - PAT CALLER on 12-25-26 at
// 17:40:03". Header lines and lines a power cut tore are not entries.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sid/sid_list.h"

struct RegisterEntry {
  std::string sid;
  std::string caller;
  RegisterStamp stamp;
};

/// The entry a register line holds, if it is one.
std::optional<RegisterEntry> ReadRegisterLine(std::string_view line);
/// Hands each entry of the register at path to take, in order. False when the register
/// exists and cannot be read (errno kept); a missing register has no entries.
bool ForEachRegisterEntry(const std::string& path,
                          const std::function<void(const RegisterEntry&)>& take);
/// The number of entries of the register at path; FileError when it cannot be read.
std::int64_t CountRegisterEntries(const std::string& path);

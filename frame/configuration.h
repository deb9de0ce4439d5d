#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/door_settings.h"
#include "toolkit/board/exitinfo_record.h"

/// The counted lines of a complete VARORA.CFG.
inline constexpr int kSettingLineCount = 23;

/// Reads VARORA.CFG from settings' door directory into settings, or ends the run (12 when
/// missing, 0 after the wrong-count notice). An empty security or group line stands for the
/// caller's own, from record.
void ReadConfiguration(DoorSettings& settings, const ExitInfoRecord& record);

/// What a VARORA.CFG text sets, and the number of its counted lines.
struct ParsedConfiguration {
  DoorConfiguration settings;
  int count = 0;
};
/// The settings of VARORA.CFG's text as ReadConfiguration takes them, an empty security or
/// group line giving the caller's own from record. The switches derived from them are set
/// only when the count is 23.
ParsedConfiguration ParseConfiguration(std::string_view text, const ExitInfoRecord& record);

/// A counted line of VARORA.CFG as the reader met it.
struct CountedLine {
  int file_line = 0;  // its number among all lines of the file, from 1
  std::string text;   // as read: its first 65 characters
  bool empty_value = false;
};

/// VARORA.CFG from settings' door directory into settings as ReadConfiguration takes it,
/// without a log line or a screen, each counted line also into counted when given: the
/// number of counted lines, or -1 when there is no VARORA.CFG. The switches derived from
/// the settings are set only when it is 23. A file that cannot be read ends the run.
int LoadConfiguration(DoorSettings& settings, const ExitInfoRecord& record,
                      std::vector<CountedLine>* counted = nullptr);

/// What a call logs about a file of count counted lines: the text after " <E> " and the
/// text after " <!> ".
std::pair<std::string, std::string> WrongLineCountTexts(int count);

/// A setting as the sysop reads it: a short name and the value as the door uses it.
struct SettingText {
  std::string name;
  std::string value;
};
/// The 23 settings after LoadConfiguration gave them and their counted lines.
std::vector<SettingText> DescribeSettings(const DoorSettings& settings,
                                          const std::vector<CountedLine>& counted);

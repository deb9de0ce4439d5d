#pragma once
// Showing a display file: the caller's form of it found in its directory, its codes
// followed, a more-prompt every page, files named inside it shown in place. Where the text
// goes and where keys come from is the screen's business.

#include <string_view>

#include "toolkit/console/door_key.h"
#include "toolkit/display/display_codes.h"

struct DisplaySettings {
  int foreground = 7;
  int pause_foreground = 7;
  bool paging = false;   // a more-prompt every page (pause types other than 0)
  int page_length = 24;  // lines per screen, the prompt's line included
};

class DisplayScreen {
 public:
  virtual ~DisplayScreen() = default;
  virtual void Write(const TextColour& colour, std::string_view text) = 0;
  virtual void ClearScreen() = 0;
  virtual DoorKey GetKey() = 0;
  virtual void PauseSecond() = 0;
  /// A DOS command the file asked for, which is never run.
  virtual void CommandNotRun(std::string_view command) = 0;
};

/// The prompt shown every page: Y, Enter or blank go on, N stops (unless the file turned
/// stopping off), = shows the rest without prompts.
inline constexpr std::string_view kMorePrompt = "More [Y,n,=]? ";

/// Shows name.ANS (for an ANSI caller, when present) or name.ASC from dir; when neither is
/// there the screen gets "ShowFile Error: missing file: " and the .ASC path.
void ShowDisplayFile(DisplayScreen& screen, const DisplayFields& fields,
                     const DisplaySettings& settings, std::string_view name, std::string_view dir);

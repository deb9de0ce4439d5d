#pragma once
// The control codes of display files (.ASC and .ANS texts) as boards of the RemoteAccess
// family write them, turned into the steps the toolkit takes to show the file. Pure: the
// caller's details come in, steps come out, nothing is sent or waited for here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/board/exitinfo_record.h"

/// A PC text colour: background 0-7, foreground 0-15, blink.
struct TextColour {
  int background = 0;
  int foreground = 7;
  bool blink = false;
  bool operator==(const TextColour&) const = default;
};

/// What the Ctrl-F and Ctrl-K codes show: the caller record as last read, the drop file's
/// details and the clock, taken once when the file is opened.
struct DisplayFields {
  ExitInfoRecord record;
  std::string user_name;
  std::string user_first_name;
  std::string user_location;
  std::string node;  // the node number as shown, no leading zeros
  std::string date;  // "MM-DD-YY"
  std::string time;  // "HH:MM"
  int minutes_left = 0;
  bool ansi = false;
};

enum class DisplayStep {
  kText,            // text to send in colour (no line end inside)
  kLineEnd,         // a line end; text holds the bytes to send ("\r\n", or "\n" after a CR)
  kWaitForEnter,    // Ctrl-A
  kAbortOff,        // Ctrl-B: the caller may no longer stop the display
  kAbortOn,         // Ctrl-C
  kMorePromptOn,    // Ctrl-D
  kMorePromptOff,   // Ctrl-E
  kClearScreen,     // Ctrl-L
  kPauseSecond,     // Ctrl-W
  kShowFile,        // Ctrl-K ! name |: text holds the name as written
  kSkippedCommand,  // Ctrl-X command |: never run; text holds the command
};

struct DisplayAction {
  DisplayStep step = DisplayStep::kText;
  std::string text;
  TextColour colour;  // of kText: the colour in force where the text starts
  bool operator==(const DisplayAction&) const = default;
};

/// Reads a display file piece by piece, keeping what a piece cut off (a code, an escape
/// sequence, a name) for the next. The colour follows the file's own SGR sequences, so that
/// each text can be sent in the colour the screen should have there.
class DisplayCodeReader {
 public:
  DisplayCodeReader(const DisplayFields& fields, TextColour colour);

  /// Interprets the next bytes; the steps are appended to out. Nothing after Ctrl-Z.
  void Feed(std::string_view bytes, std::vector<DisplayAction>& out);
  /// The end of the file: an escape sequence held back is sent, a code cut short dropped.
  void Finish(std::vector<DisplayAction>& out);
  /// Ctrl-Z was read: the rest of the file is not shown.
  bool ended() const { return state_ == State::kEnded; }

 private:
  enum class State { kText, kEscape, kUserCode, kSystemCode, kFileName, kCommand, kEnded };

  void TextByte(char byte, std::vector<DisplayAction>& out);
  void ControlByte(char byte, std::vector<DisplayAction>& out);
  void AppendText(std::string_view text, std::vector<DisplayAction>& out);
  void FlushEscape(std::vector<DisplayAction>& out);
  void ApplyEscape(std::string_view sequence);

  const DisplayFields& fields_;
  TextColour colour_;
  State state_ = State::kText;
  std::string held_;  // an escape sequence, a file name or a command being read
  bool held_too_long_ = false;
  bool after_cr_ = false;
};

/// The text a code shows: kind 'F' (Ctrl-F, the caller) or 'K' (Ctrl-K, the system), then
/// its character. Nothing for a code the door cannot honour.
std::optional<std::string> ExpandDisplayCode(char kind, char code, const DisplayFields& fields);

/// The caller's date format as Ctrl-F < shows it: 1 (and 0) DD-MM-YY, 2 MM-DD-YY,
/// 3 YY-MM-DD, 4 DD-Mmm-YY, 5-8 the same with four-digit years; nothing for other values.
std::optional<std::string> DateFormatText(std::uint8_t format);

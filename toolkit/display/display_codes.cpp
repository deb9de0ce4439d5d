#include "toolkit/display/display_codes.h"

#include <algorithm>
#include <array>

#include "toolkit/text/text.h"

namespace {

constexpr char kEscape = 27;
// Longer than any SGR or cursor sequence a display file holds; what grows beyond is not a
// sequence the door follows and goes out as it stands.
constexpr std::size_t kMaxEscape = 32;
// A file name or a command longer than this is not honoured.
constexpr std::size_t kMaxHeld = 128;

// ANSI colour numbers (red, green, yellow, blue...) to the PC's (blue, green, cyan, red...).
constexpr std::array<int, 8> kPcColour = {0, 4, 2, 6, 1, 5, 3, 7};

bool IsControl(char byte) {
  return static_cast<unsigned char>(byte) < 32;
}

// A field of the record may hold anything: its control bytes must not act on the screen.
std::string Printable(std::string_view text) {
  std::string shown;
  for (char byte : text)
    if (!IsControl(byte)) shown += byte;
  return shown;
}

std::string OnOff(bool on) {
  return on ? "ON" : "OFF";
}

std::optional<std::string> UserCode(char code, const DisplayFields& fields) {
  namespace x = exitinfo;
  const ExitInfoRecord& record = fields.record;
  switch (code) {
    case '$':
      return record.Get(x::Address1);
    case '%':
      return record.Get(x::Address2);
    case '&':
      return record.Get(x::Address3);
    case '3':
      return record.Get(x::Handle);
    case '4':
      return record.Get(x::FirstDate);
    case '5':
      return record.Get(x::BirthDate);
    case '6':
      return record.Get(x::SubDate);
    case '<':
      return DateFormatText(record.Get(x::DateFormat));
    case 'A':
      return fields.user_name;
    case 'B':
      return fields.user_location;
    case 'D':
      return record.Get(x::DataPhone);
    case 'E':
      return record.Get(x::VoicePhone);
    case 'F':
      return record.Get(x::LastDate);
    case 'G':
      return record.Get(x::LastTime);
    case 'H':
      return record.FlagText(0);
    case 'I':
      return record.FlagText(1);
    case 'J':
      return record.FlagText(2);
    case 'K':
      return record.FlagText(3);
    case 'L':
      return LongToStr(record.Get(x::Credit));
    case 'M':
      return WordToStr(record.Get(x::MsgsPosted));
    case 'N':
      return LongToStr(record.Get(x::LastRead));
    case 'O':
      return WordToStr(record.Get(x::Security));
    case 'P':
      return LongToStr(record.Get(x::NoCalls));
    case 'Q':
      return LongToStr(record.Get(x::Uploads));
    case 'R':
      return LongToStr(record.Get(x::UploadsK));
    case 'S':
      return LongToStr(record.Get(x::Downloads));
    case 'T':
      return LongToStr(record.Get(x::DownloadsK));
    case 'U':
      return LongToStr(record.Get(x::Elapsed));
    case 'V':
      return WordToStr(record.Get(x::ScreenLength));
    case 'W':
      return fields.user_first_name;
    case 'X':
      return OnOff(fields.ansi);
    case '_':
      return LongToStr(fields.minutes_left);
    default:
      return std::nullopt;
  }
}

std::optional<std::string> SystemCode(char code, const DisplayFields& fields) {
  namespace x = exitinfo;
  const ExitInfoRecord& record = fields.record;
  switch (code) {
    case 'A':
      return LongToStr(record.Get(x::TotalCalls));
    case 'F':
      return WordToStr(record.Get(x::NumberPages));
    case 'I':
      return fields.time;
    case 'J':
      return fields.date;
    case 'M':
      return LongToStr(record.Get(x::Elapsed));
    case 'O':
      return LongToStr(fields.minutes_left);
    case 'S':
      return LongToStr(record.Get(x::Downloads));
    case 'T':
      return LongToStr(record.Get(x::DownloadsK));
    case 'U':
      return LongToStr(record.Get(x::Elapsed));
    case 'V':
      return WordToStr(record.Get(x::ScreenLength));
    case 'W':
      return fields.node;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> DateFormatText(std::uint8_t format) {
  // The two-digit forms are padded to the width of DD-Mmm-YY, as the board shows them.
  switch (format) {
    case 0:  // boards count from 1; a record holding 0 reads as their first form
    case 1:
      return "DD-MM-YY ";
    case 2:
      return "MM-DD-YY ";
    case 3:
      return "YY-MM-DD ";
    case 4:
      return "DD-Mmm-YY";
    case 5:
      return "DD-MM-YYYY";
    case 6:
      return "MM-DD-YYYY";
    case 7:
      return "YYYY-MM-DD";
    case 8:
      return "DD-Mmm-YYYY";
    default:
      return std::nullopt;
  }
}

std::optional<std::string> ExpandDisplayCode(char kind, char code, const DisplayFields& fields) {
  std::optional<std::string> text = kind == 'F'   ? UserCode(code, fields)
                                    : kind == 'K' ? SystemCode(code, fields)
                                                  : std::nullopt;
  if (text) return Printable(*text);
  return std::nullopt;
}

DisplayCodeReader::DisplayCodeReader(const DisplayFields& fields, TextColour colour)
    : fields_(fields), colour_(colour) {}

void DisplayCodeReader::Feed(std::string_view bytes, std::vector<DisplayAction>& out) {
  for (char byte : bytes) {
    switch (state_) {
      case State::kEnded:
        return;
      case State::kText:
        TextByte(byte, out);
        break;
      case State::kEscape:
        if (IsControl(byte)) {
          FlushEscape(out);
          TextByte(byte, out);
          break;
        }
        held_ += byte;
        // ESC [ parameters and intermediates, then one final byte; ESC and any other byte
        // is a two-byte sequence.
        if (held_.size() == 2 && byte != '[') {
          FlushEscape(out);
        } else if (held_.size() > 2 && byte >= 0x40 && byte <= 0x7e) {
          // The text leading up to it goes out in the colour before it.
          std::string sequence = held_;
          FlushEscape(out);
          ApplyEscape(sequence);
        } else if (held_.size() >= kMaxEscape) {
          FlushEscape(out);
        }
        break;
      case State::kUserCode:
      case State::kSystemCode: {
        char kind = state_ == State::kUserCode ? 'F' : 'K';
        state_ = State::kText;
        if (IsControl(byte)) {
          // Not a code after all: the control byte keeps its own meaning.
          TextByte(byte, out);
        } else if (kind == 'K' && byte == '!') {
          state_ = State::kFileName;
          held_.clear();
          held_too_long_ = false;
        } else if (auto text = ExpandDisplayCode(kind, byte, fields_)) {
          AppendText(*text, out);
        }
        break;
      }
      case State::kFileName:
      case State::kCommand:
        if (byte == '|') {
          if (!held_too_long_) {
            DisplayStep step =
                state_ == State::kFileName ? DisplayStep::kShowFile : DisplayStep::kSkippedCommand;
            out.push_back({step, held_, colour_});
          }
          held_.clear();
          state_ = State::kText;
        } else if (byte == '\r' || byte == '\n') {
          // A name or command never closed on its line is dropped there, not at the end of
          // the file.
          held_.clear();
          state_ = State::kText;
          TextByte(byte, out);
        } else if (held_.size() < kMaxHeld) {
          held_ += byte;
        } else {
          held_too_long_ = true;
        }
        break;
    }
  }
}

void DisplayCodeReader::Finish(std::vector<DisplayAction>& out) {
  if (state_ == State::kEscape) FlushEscape(out);
  if (state_ != State::kEnded) state_ = State::kText;
  held_.clear();
}

void DisplayCodeReader::TextByte(char byte, std::vector<DisplayAction>& out) {
  bool cr = byte == '\r';
  if (IsControl(byte)) {
    ControlByte(byte, out);
  } else {
    AppendText(std::string_view(&byte, 1), out);
  }
  after_cr_ = cr;
}

void DisplayCodeReader::ControlByte(char byte, std::vector<DisplayAction>& out) {
  auto step = [&](DisplayStep s) { out.push_back({s, "", colour_}); };
  switch (byte) {
    case 1:
      step(DisplayStep::kWaitForEnter);
      break;
    case 2:
      step(DisplayStep::kAbortOff);
      break;
    case 3:
      step(DisplayStep::kAbortOn);
      break;
    case 4:
      step(DisplayStep::kMorePromptOn);
      break;
    case 5:
      step(DisplayStep::kMorePromptOff);
      break;
    case 6:
      state_ = State::kUserCode;
      break;
    case 11:
      state_ = State::kSystemCode;
      break;
    case 12:
      step(DisplayStep::kClearScreen);
      break;
    case 23:
      step(DisplayStep::kPauseSecond);
      break;
    case 24:
      state_ = State::kCommand;
      held_.clear();
      held_too_long_ = false;
      break;
    case 26:
      state_ = State::kEnded;
      break;
    case '\n':
      out.push_back({DisplayStep::kLineEnd, after_cr_ ? "\n" : "\r\n", colour_});
      break;
    case kEscape:
      state_ = State::kEscape;
      held_.assign(1, byte);
      break;
    // Flow control and AVATAR are the line's and a terminal's business; the door speaks ANSI.
    case 17:
    case 19:
    case 22:
      break;
    // Beep, backspace, tab, CR and the PC's other glyphs go out as they are.
    default:
      AppendText(std::string_view(&byte, 1), out);
      break;
  }
}

void DisplayCodeReader::AppendText(std::string_view text, std::vector<DisplayAction>& out) {
  if (text.empty()) return;
  if (out.empty() || out.back().step != DisplayStep::kText)
    out.push_back({DisplayStep::kText, "", colour_});
  out.back().text += text;
}

void DisplayCodeReader::FlushEscape(std::vector<DisplayAction>& out) {
  state_ = State::kText;
  std::string sequence = std::move(held_);
  held_.clear();
  AppendText(sequence, out);
}

// Follows an SGR sequence (ESC [ n ; n ... m) in the PC's colours: bold is the bright half
// of the foreground.
void DisplayCodeReader::ApplyEscape(std::string_view sequence) {
  if (sequence.back() != 'm') return;
  int base = colour_.foreground & 7;
  bool bold = colour_.foreground >= 8;
  std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  // Private or sub-parameter forms are not plain SGR: the colour is left alone.
  if (parameters.find_first_not_of("0123456789;") != std::string_view::npos) return;
  std::size_t start = 0;
  while (start <= parameters.size()) {
    std::size_t end = parameters.find(';', start);
    if (end == std::string_view::npos) end = parameters.size();
    int value = 0;
    for (char digit : parameters.substr(start, end - start))
      value = std::min(value * 10 + (digit - '0'), 1000);
    if (value == 0) {
      base = 7;
      bold = false;
      colour_.background = 0;
      colour_.blink = false;
    } else if (value == 1) {
      bold = true;
    } else if (value == 22) {
      bold = false;
    } else if (value == 5 || value == 6) {
      colour_.blink = true;
    } else if (value == 25) {
      colour_.blink = false;
    } else if (value >= 30 && value <= 37) {
      base = kPcColour[static_cast<std::size_t>(value - 30)];
    } else if (value == 39) {
      base = 7;
    } else if (value >= 40 && value <= 47) {
      colour_.background = kPcColour[static_cast<std::size_t>(value - 40)];
    } else if (value == 49) {
      colour_.background = 0;
    } else if (value >= 90 && value <= 97) {
      base = kPcColour[static_cast<std::size_t>(value - 90)];
      bold = true;
    }
    start = end + 1;
  }
  colour_.foreground = base + (bold ? 8 : 0);
}

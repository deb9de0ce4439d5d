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

// What a display code shows, read from the caller's record or the call.
using CodeText = std::optional<std::string> (*)(const DisplayFields& fields);

std::string Shown(const std::string& text) {
  return text;
}
template <typename Number>
std::string Shown(Number number) {
  return std::to_string(number);
}

template <const auto& field>
std::optional<std::string> Record(const DisplayFields& fields) {
  return Shown(fields.record.Get(field));
}

template <auto member>
std::optional<std::string> Member(const DisplayFields& fields) {
  return Shown(fields.*member);
}

template <int letter>
std::optional<std::string> Flags(const DisplayFields& fields) {
  return fields.record.FlagText(letter);
}

std::optional<std::string> Ansi(const DisplayFields& fields) {
  return fields.ansi ? "ON" : "OFF";
}

std::optional<std::string> DateFormat(const DisplayFields& fields) {
  return DateFormatText(fields.record.Get(exitinfo::DateFormat));
}

struct DisplayCode {
  char kind;  // F: the caller's details, K: the system's
  char code;
  CodeText text;
};

namespace x = exitinfo;
constexpr DisplayCode kDisplayCodes[] = {
    {'F', '$', Record<x::Address1>},
    {'F', '%', Record<x::Address2>},
    {'F', '&', Record<x::Address3>},
    {'F', '3', Record<x::Handle>},
    {'F', '4', Record<x::FirstDate>},
    {'F', '5', Record<x::BirthDate>},
    {'F', '6', Record<x::SubDate>},
    {'F', '<', DateFormat},
    {'F', 'A', Member<&DisplayFields::user_name>},
    {'F', 'B', Member<&DisplayFields::user_location>},
    {'F', 'D', Record<x::DataPhone>},
    {'F', 'E', Record<x::VoicePhone>},
    {'F', 'F', Record<x::LastDate>},
    {'F', 'G', Record<x::LastTime>},
    {'F', 'H', Flags<0>},
    {'F', 'I', Flags<1>},
    {'F', 'J', Flags<2>},
    {'F', 'K', Flags<3>},
    {'F', 'L', Record<x::Credit>},
    {'F', 'M', Record<x::MsgsPosted>},
    {'F', 'N', Record<x::LastRead>},
    {'F', 'O', Record<x::Security>},
    {'F', 'P', Record<x::NoCalls>},
    {'F', 'Q', Record<x::Uploads>},
    {'F', 'R', Record<x::UploadsK>},
    {'F', 'S', Record<x::Downloads>},
    {'F', 'T', Record<x::DownloadsK>},
    {'F', 'U', Record<x::Elapsed>},
    {'F', 'V', Record<x::ScreenLength>},
    {'F', 'W', Member<&DisplayFields::user_first_name>},
    {'F', 'X', Ansi},
    {'F', '_', Member<&DisplayFields::minutes_left>},
    {'K', 'A', Record<x::TotalCalls>},
    {'K', 'F', Record<x::NumberPages>},
    {'K', 'I', Member<&DisplayFields::time>},
    {'K', 'J', Member<&DisplayFields::date>},
    {'K', 'M', Record<x::Elapsed>},
    {'K', 'O', Member<&DisplayFields::minutes_left>},
    {'K', 'S', Record<x::Downloads>},
    {'K', 'T', Record<x::DownloadsK>},
    {'K', 'U', Record<x::Elapsed>},
    {'K', 'V', Record<x::ScreenLength>},
    {'K', 'W', Member<&DisplayFields::node>},
};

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
  const DisplayCode* found =
      std::find_if(std::begin(kDisplayCodes), std::end(kDisplayCodes),
                   [&](const DisplayCode& c) { return c.kind == kind && c.code == code; });
  if (found == std::end(kDisplayCodes)) return std::nullopt;
  std::optional<std::string> text = found->text(fields);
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

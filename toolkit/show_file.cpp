// ShowFile: a display file sent to the caller with its control codes, page by page.
#include <algorithm>
#include <optional>
#include <string>

#include "toolkit/display_codes.h"
#include "toolkit/door_toolkit.h"

namespace {

constexpr std::size_t kChunkSize = 4096;
// A file shown from a file shown from ... stops here, so a file naming itself ends.
constexpr int kMaxNesting = 4;
constexpr std::string_view kMorePrompt = "More [Y,n,=]? ";

// One ShowFile call; files it shows from inside share the screen and its page count.
struct Display {
  DisplayFields fields;
  std::string dir;
  int foreground = 7;
  int pause_foreground = 7;
  bool paging = false;  // the pause type asks for a prompt every page
  int lines_per_page = 23;
  bool more_on = true;
  bool abort_on = true;
  bool nonstop = false;  // the caller asked for the rest without prompts
  bool stopped = false;  // the caller said no at a prompt
  bool prompt_due = false;
  int lines = 0;
};

DisplayFields CurrentFields() {
  DisplayFields fields;
  fields.record = Toolkit.ExitInfo;
  fields.user_name = Toolkit.UserName;
  fields.user_first_name = Toolkit.UserFirstName;
  fields.user_location = Toolkit.UserLocation;
  std::size_t digits = Toolkit.NodeText.find_first_not_of('0');
  fields.node = digits == std::string::npos ? "0" : Toolkit.NodeText.substr(digits);
  fields.date = DateStr();
  fields.time = TimeStr().substr(0, 5);
  fields.minutes_left = MinutesLeft();
  fields.ansi = Toolkit.Ansi;
  return fields;
}

// The .ANS form for an ANSI caller when there is one, else the .ASC form (which a missing
// file is then reported as).
std::string DisplayFilePath(const std::string& dir, std::string_view name) {
  std::string base(name);
  std::string ansi = DoorFilePath(dir, base + ".ANS");
  if (Toolkit.Ansi && FileExists(ansi)) return ansi;
  return DoorFilePath(dir, base + ".ASC");
}

void ReportMissing(const Display& display, const std::string& path) {
  DoorWriteLn(0, display.foreground, Blink::kOff, "ShowFile Error: missing file: " + path);
}

// A name inside a display file may only name another file of the same directory: a DOS
// path keeps its last part, and nothing may step out.
std::optional<std::string> NestedName(std::string_view written) {
  std::size_t cut = written.find_last_of("\\/:");
  std::string_view name = cut == std::string_view::npos ? written : written.substr(cut + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return std::string(name);
}

void WaitForEnter() {
  for (;;) {
    DoorKey key = DoorGetKey();
    if (!key.extended && (key.code == '\r' || key.code == '\n')) return;
  }
}

void MorePrompt(Display& display) {
  DoorWrite(0, display.pause_foreground, Blink::kOff, kMorePrompt);
  for (bool answered = false; !answered;) {
    DoorKey key = DoorGetKey();
    if (key.extended) continue;
    switch (key.code) {
      case 'Y':
      case 'y':
      case '\r':
      case '\n':
      case ' ':
        answered = true;
        break;
      case 'N':
      case 'n':
        // With aborting off the caller still reads on.
        display.stopped = display.abort_on;
        answered = true;
        break;
      case '=':
        display.nonstop = true;
        answered = true;
        break;
      default:
        break;
    }
  }
  DoorWrite(0, display.pause_foreground, Blink::kOff,
            "\r" + std::string(kMorePrompt.size(), ' ') + "\r");
  display.lines = 0;
}

void ShowPath(Display& display, const std::string& path, int depth);

void ShowNested(Display& display, std::string_view written, int depth) {
  std::optional<std::string> name = NestedName(written);
  if (!name || depth + 1 >= kMaxNesting) return;
  // A name written with its extension is that file; without one, the caller's form of it.
  std::string path = name->find('.') == std::string::npos ? DisplayFilePath(display.dir, *name)
                                                          : DoorFilePath(display.dir, *name);
  if (!FileExists(path)) return ReportMissing(display, path);
  ShowPath(display, path, depth + 1);
}

void Perform(Display& display, const DisplayAction& action, int depth) {
  bool sends = action.step == DisplayStep::kText || action.step == DisplayStep::kLineEnd;
  if (sends && display.prompt_due) {
    display.prompt_due = false;
    if (display.paging && display.more_on && !display.nonstop) MorePrompt(display);
    if (display.stopped) return;
  }
  const TextColour& colour = action.colour;
  Blink blink = colour.blink ? Blink::kOn : Blink::kOff;
  switch (action.step) {
    case DisplayStep::kText:
      DoorWrite(colour.background, colour.foreground, blink, action.text);
      break;
    case DisplayStep::kLineEnd:
      DoorWrite(colour.background, colour.foreground, blink, action.text);
      if (++display.lines >= display.lines_per_page) display.prompt_due = true;
      break;
    case DisplayStep::kWaitForEnter:
      WaitForEnter();
      display.lines = 0;
      display.prompt_due = false;
      break;
    case DisplayStep::kAbortOff:
      display.abort_on = false;
      break;
    case DisplayStep::kAbortOn:
      display.abort_on = true;
      break;
    case DisplayStep::kMorePromptOn:
      display.more_on = true;
      break;
    case DisplayStep::kMorePromptOff:
      display.more_on = false;
      break;
    case DisplayStep::kClearScreen:
      DoorClearScreen();
      display.lines = 0;
      display.prompt_due = false;
      break;
    case DisplayStep::kPauseSecond:
      Delay(1000);
      break;
    case DisplayStep::kShowFile:
      ShowNested(display, action.text, depth);
      break;
    case DisplayStep::kSkippedCommand:
      DebugLog("ShowFile: DOS command not run: " + action.text);
      break;
  }
}

void ShowPath(Display& display, const std::string& path, int depth) {
  DoorFile file = DoorFile::Open(path, OpenMode::kRead);
  DisplayCodeReader reader(display.fields, TextColour{0, display.foreground, false});
  std::vector<DisplayAction> actions;
  std::string chunk(kChunkSize, '\0');
  for (bool at_end = false; !at_end && !reader.ended() && !display.stopped;) {
    actions.clear();
    std::size_t got = file.Read(chunk.data(), chunk.size());
    at_end = got == 0;
    if (at_end) {
      reader.Finish(actions);
    } else {
      reader.Feed(std::string_view(chunk.data(), got), actions);
    }
    for (const DisplayAction& action : actions) {
      Perform(display, action, depth);
      if (display.stopped) break;
    }
  }
  file.Close();
}

}  // namespace

void ShowFile(int foreground, int pause_type, int pause_foreground, std::string_view name,
              std::string_view dir) {
  ReadExitInfo();
  Display display;
  display.fields = CurrentFields();
  display.dir = AddBackslash(dir);
  display.foreground = foreground;
  display.pause_foreground = pause_foreground;
  display.paging = pause_type != 0;
  display.lines_per_page = std::max(Toolkit.PageLength - 1, 1);
  std::string path = DisplayFilePath(display.dir, name);
  if (!FileExists(path)) return ReportMissing(display, path);
  ShowPath(display, path, 0);
}

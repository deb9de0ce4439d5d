#include "toolkit/display/display_file.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/os/dos_file.h"
#include "toolkit/text/text.h"

namespace {

constexpr std::size_t kChunkSize = 4096;
// A file shown from a file shown from ... stops here, so a file naming itself ends.
constexpr int kMaxNesting = 4;

// One display; the files shown from inside it share its screen and page count.
struct Display {
  DisplayScreen& screen;
  const DisplayFields& fields;
  const DisplaySettings& settings;
  std::string dir;
  bool more_on = true;
  bool abort_on = true;
  bool nonstop = false;  // the caller asked for the rest without prompts
  bool stopped = false;  // the caller said no at a prompt
  bool prompt_due = false;
  int lines = 0;
};

// The .ANS form for an ANSI caller when there is one, else the .ASC form (which a missing
// file is then reported as).
std::string DisplayFilePath(const Display& display, std::string_view name) {
  std::string base(name);
  std::string ansi = DoorFilePath(display.dir, base + ".ANS");
  if (display.fields.ansi && FileExists(ansi)) return ansi;
  return DoorFilePath(display.dir, base + ".ASC");
}

void ReportMissing(const Display& display, const std::string& path) {
  display.screen.Write(TextColour{0, display.settings.foreground, false},
                       "ShowFile Error: missing file: " + path + "\r\n");
}

// A name inside a display file may only name another file of the same directory: a DOS
// path keeps its last part, and nothing may step out.
std::optional<std::string> NestedName(std::string_view written) {
  std::size_t cut = written.find_last_of("\\/:");
  std::string_view name = cut == std::string_view::npos ? written : written.substr(cut + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return std::string(name);
}

void WaitForEnter(Display& display) {
  for (;;) {
    DoorKey key = display.screen.GetKey();
    if (!key.extended && (key.code == '\r' || key.code == '\n')) return;
  }
}

void MorePrompt(Display& display) {
  TextColour colour{0, display.settings.pause_foreground, false};
  display.screen.Write(colour, kMorePrompt);
  for (bool answered = false; !answered;) {
    DoorKey key = display.screen.GetKey();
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
        // With stopping turned off the caller still reads on.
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
  display.screen.Write(colour, "\r" + std::string(kMorePrompt.size(), ' ') + "\r");
  display.lines = 0;
}

void ShowPath(Display& display, const std::string& path, int depth);

void ShowNested(Display& display, std::string_view written, int depth) {
  std::optional<std::string> name = NestedName(written);
  if (!name || depth + 1 >= kMaxNesting) return;
  // A name written with its extension is that file; without one, the caller's form of it.
  std::string path = name->find('.') == std::string::npos ? DisplayFilePath(display, *name)
                                                          : DoorFilePath(display.dir, *name);
  if (!FileExists(path)) return ReportMissing(display, path);
  ShowPath(display, path, depth + 1);
}

void Perform(Display& display, const DisplayAction& action, int depth) {
  bool sends = action.step == DisplayStep::kText || action.step == DisplayStep::kLineEnd;
  if (sends && display.prompt_due) {
    display.prompt_due = false;
    display.lines = 0;  // a page has passed, prompted for or not
    if (display.settings.paging && display.more_on && !display.nonstop) MorePrompt(display);
    if (display.stopped) return;
  }
  switch (action.step) {
    case DisplayStep::kText:
      display.screen.Write(action.colour, action.text);
      break;
    case DisplayStep::kLineEnd:
      display.screen.Write(action.colour, action.text);
      if (++display.lines >= std::max(display.settings.page_length - 1, 1))
        display.prompt_due = true;
      break;
    case DisplayStep::kWaitForEnter:
      WaitForEnter(display);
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
      display.screen.ClearScreen();
      display.lines = 0;
      display.prompt_due = false;
      break;
    case DisplayStep::kPauseSecond:
      display.screen.PauseSecond();
      break;
    case DisplayStep::kShowFile:
      ShowNested(display, action.text, depth);
      break;
    case DisplayStep::kSkippedCommand:
      display.screen.CommandNotRun(action.text);
      break;
  }
}

void ShowPath(Display& display, const std::string& path, int depth) {
  DoorFile file = DoorFile::Open(path, OpenMode::kRead);
  DisplayCodeReader reader(display.fields, TextColour{0, display.settings.foreground, false});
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

void ShowDisplayFile(DisplayScreen& screen, const DisplayFields& fields,
                     const DisplaySettings& settings, std::string_view name, std::string_view dir) {
  Display display{screen, fields, settings, WithTrailingSlash(dir)};
  std::string path = DisplayFilePath(display, name);
  if (!FileExists(path)) return ReportMissing(display, path);
  ShowPath(display, path, 0);
}

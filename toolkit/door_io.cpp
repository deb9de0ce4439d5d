// Minimal stand-in for the toolkit's line and console, until the real back-ends land:
// standard input and output, no console, no colours.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "toolkit/door_toolkit.h"
#include "toolkit/line.h"

namespace {

// write may accept only part of the text, so each pass resumes at done; an error or a zero return
// drops the remainder without telling the calling function.
void Put(std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t put = ::write(1, text.data() + done, text.size() - done);
    if (put <= 0) return;
    done += static_cast<std::size_t>(put);
  }
}

// Set during static initialisation, so the minutes count from program start; a steady clock
// ignores changes to the system time.
auto g_start = std::chrono::steady_clock::now();

}  // namespace

void ToolkitStartUp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    Toolkit.Arguments.emplace_back(argv[i]);
  std::string self = argc > 0 ? argv[0] : "";
  Toolkit.HomeDir = SplitPath(self).first;
  if (Toolkit.HomeDir.empty()) Toolkit.HomeDir = "./";
}

void ToolkitExitProcedure() {
  if (Toolkit.ExitHook) Toolkit.ExitHook();
}

bool OpenComm() {
  return true;
}

int MinutesLeft() {
  auto used =
      std::chrono::duration_cast<std::chrono::minutes>(std::chrono::steady_clock::now() - g_start);
  // The cast drops part minutes: with DropMinutes 30, 59 seconds used still gives 30 and 60
  // seconds gives 29. Past the limit the result goes negative.
  return Toolkit.DropMinutes - static_cast<int>(used.count());
}

void DoorWrite(int, int, Blink, std::string_view text) {
  Put(text);
}
void DoorWriteLn(int, int, Blink, std::string_view text) {
  Put(text);
  Put("\r\n");
}
void DoorWriteLocal(int, int, Blink, std::string_view) {}
void DoorWriteLocalLn(int, int, Blink, std::string_view) {}
void DoorNewLine() {
  Put("\r\n");
}
void DoorClearScreen() {
  Put("\x0c");
}
// Steps back, overwrites with erase and steps back again; the cursor ends on the erased cell only
// when erase is one column wide.
void DoorBackspace(std::string_view erase) {
  Put("\b");
  Put(erase);
  Put("\b");
}
void DoorGotoXY(int, int) {}
void LocalGotoXY(int, int) {}
int LocalCursorRow() {
  return 1;
}
void Delay(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Blocks for one byte. End of input or a read error goes to EndRun, so the loops below have no
// case for it.
DoorKey DoorGetKey() {
  unsigned char c = 0;
  ssize_t got = ::read(0, &c, 1);
  if (got <= 0) EndRun(1);
  return DoorKey{c, false, KeySource::kCaller};
}

std::string DoorInput(std::string_view, InputType type, int max_length) {
  std::string text;
  for (;;) {
    DoorKey key = DoorGetKey();
    if (key.code == '\r') break;
    // Skipping the line feed keeps the second half of a CR LF pair out of the next input.
    if (key.code == '\n') continue;
    // Once full, further keys are neither stored nor echoed, but Enter still ends the input.
    if (static_cast<int>(text.size()) >= max_length) continue;
    char c = static_cast<char>(key.code);
    // In ASCII 'a' (97) less 32 is 'A' (65); converting before the echo shows the caller what is
    // stored.
    if (type == InputType::kUpperCase && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    text += c;
    Put(std::string_view(&c, 1));
  }
  return text;
}

bool DoorYesNo(int, std::string_view prompt) {
  Put(prompt);
  for (;;) {
    DoorKey key = DoorGetKey();
    if (key.code == 'Y' || key.code == 'y') return true;
    if (key.code == 'N' || key.code == 'n') return false;
  }
}

void DoorPause(int, std::string_view prompt) {
  Put(prompt);
  DoorGetKey();
}

std::unique_ptr<Line> OpenStdioLine() {
  return nullptr;
}

// ShowFile: a display file sent to the caller and the local console, with the caller
// record re-read first so that its codes show the record as it now is.
#include <string>

#include "toolkit/display/show_file.h"

#include "toolkit/board/call_facts.h"
#include "toolkit/board/caller_state.h"
#include "toolkit/board/drop_file_choice.h"
#include "toolkit/board/exitinfo_file.h"
#include "toolkit/display/display_file.h"
#include "toolkit/os/dos_file.h"
#include "toolkit/run/debug_log.h"
#include "toolkit/run/program_identity.h"
#include "toolkit/run/run_timings.h"
#include "toolkit/session/call_time.h"
#include "toolkit/session/caller_output.h"
#include "toolkit/session/key_wait.h"
#include "toolkit/text/text.h"

namespace {

class DoorScreen : public DisplayScreen {
 public:
  void Write(const TextColour& colour, std::string_view text) override {
    DoorWrite(colour.background, colour.foreground, colour.blink ? Blink::kOn : Blink::kOff, text);
  }
  void ClearScreen() override { DoorClearScreen(); }
  DoorKey GetKey() override { return DoorGetKey(); }
  void PauseSecond() override { Delay(Timings().display_pause); }
  void CommandNotRun(std::string_view command) override {
    DebugLog("ShowFile: DOS command not run: " + std::string(command));
  }
};

DisplayFields CurrentFields() {
  DisplayFields fields;
  fields.record = Caller().exit_info;
  fields.user_name = Call().user_name;
  fields.user_first_name = Call().user_first_name;
  fields.user_location = Call().user_location;
  std::size_t digits = Program().node_text.find_first_not_of('0');
  fields.node = digits == std::string::npos ? "0" : Program().node_text.substr(digits);
  fields.date = DateStr();
  fields.time = TimeStr().substr(0, 5);
  fields.minutes_left = MinutesLeft();
  fields.ansi = Call().ansi;
  return fields;
}

}  // namespace

void ShowFile(int foreground, int pause_type, int pause_foreground, std::string_view name,
              std::string_view dir) {
  // A DOOR.SYS or DOOR32.SYS call may have no caller record at all: its codes then show
  // the record held in memory.
  if (!CallerRecordOptional() || FileExists(NodeExitInfoPath())) ReadExitInfo();
  DisplaySettings settings;
  settings.foreground = foreground;
  settings.pause_foreground = pause_foreground;
  settings.paging = pause_type != 0;
  settings.page_length = Call().page_length;
  DoorScreen screen;
  ShowDisplayFile(screen, CurrentFields(), settings, name, dir);
}

/*
 * Tests whether the door could post its next message to the Hudson message base. CheckMessageBase
 * works from the outside in: the posting switch, the directory, the access to each file, and last
 * the state of the base as InspectHudsonBase finds it. Each stage runs only when the one before it
 * passed, so the report names the cause and not its consequences. ResultText puts the outcome of
 * the last stage into words.
 */
#include <chrono>
#include <string>

#include "door/check/sections.h"
#include "toolkit/board/hudson_base.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/path_state.h"

namespace {

constexpr std::string_view kBaseFiles[] = {"MSGINFO.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS",
                                           "MSGHDR.BBS", "MSGTXT.BBS"};

// What an append would say about the base, as the error of the activity log's line.
std::string ResultText(HudsonResult result) {
  // The switch has no default, and the return after it serves a value outside the listed ones.
  // kPosted has no text because the caller asks only after a failure.
  switch (result) {
    case kPosted:
      return "";
    case kPostingOff:
      return "posting is off for this board";
    case kBaseMissing:
      return "the directory or one of its five files is missing";
    case kInfoDamaged:
      return "MSGINFO.BBS is shorter than its record or its counts contradict each other";
    case kIndexMismatch:
      return "MSGHDR.BBS, MSGIDX.BBS and MSGTOIDX.BBS disagree, or hold fewer messages than "
             "MSGINFO.BBS counts (pack or repair the base)";
    case kBaseLocked:
      return "another program holds the base locked";
    case kInputOutput:
      return "a file of the base cannot be opened or read";
    case kMessageRefused:
      return "no message number is left (renumber or pack the base)";
  }
  return "";
}

}  // namespace

void CheckMessageBase(CheckReport& report, const DoorSettings& settings) {
  report.Section("Message base");
  // An off switch is a choice of configuration, not a fault, so it adds a note and no problem.
  if (!settings.notify_switch) {
    report.Note("Posting is off: nothing to check.");
    return;
  }
  const std::string& dir = settings.cfg_msg_base_path;
  report.Item("directory", dir);
  PathState base = InspectPath(dir);
  if (base.kind != PathKind::kDirectory) {
    report.Problem(dir +
                   (base.kind == PathKind::kMissing ? " does not exist" : " is not a directory") +
                   ": no message is posted (error 2)");
    return;
  }
  // The loop runs to its end even after a bad file, so two missing files give two problems in one
  // run.
  bool whole = true;
  for (std::string_view name : kBaseFiles) {
    PathState file = InspectPath(DoorFilePath(dir, name));
    std::string text(name);
    if (file.kind == PathKind::kMissing) {
      report.Problem(text + " is missing: no message is posted (error 2)");
      // Write access is required as well as read access, since an append changes these files; a
      // read-only file fails here even though it could be inspected.
      whole = false;
    } else if (file.kind != PathKind::kFile || !file.readable || !file.writable) {
      report.Problem(text + " cannot be read and written by this user (error 6)");
      whole = false;
    }
  }
  if (!whole) return;
  // Reached only with all the files present and open to this user. The last argument is the
  // configured waiting time for this check.
  HudsonBaseState state =
      InspectHudsonBase(dir, settings.cfg_msg_board, Timings().message_base_check_wait);
  if (state.result != kPosted) {
    // The number in brackets is the result's own enum value, so reordering HudsonResult would
    // change the reported errors.
    report.Problem("The next message cannot be posted: " + ResultText(state.result) + " (error " +
                   std::to_string(static_cast<int>(state.result)) + ")");
    return;
  }
  report.Item("five files", "present, as an append finds them");
  report.Item("messages", std::to_string(state.messages) + ", " + std::to_string(state.on_board) +
                              " on board " + std::to_string(settings.cfg_msg_board));
  // A torn append does not stop posting, so it is a note and the base still passes.
  if (state.torn_append)
    report.Note("The last append was cut short; its records are cut off before the next post.");
  report.Note("Posting also needs the board's RA (or QUICK) variable in the door's environment.");
}

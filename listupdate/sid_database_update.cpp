/*
 * Runs the sysop's list update as one fixed sequence: confirm, look for vendor lists, then merge
 * kind by kind. The procedure knows its display only through UpdateScreen, so the caller's screen
 * defined here is one of its possible fronts. Merging itself is left to MergeNewList, whose result
 * decides whether a refusal is shown.
 */
#include "listupdate/sid_database_update.h"

#include "frame/activity_log.h"
#include "listupdate/new_list_merge.h"
#include "sid/notice_boxes.h"
#include "toolkit/door_toolkit.h"

namespace {

constexpr std::string_view kConfirmation =
    "                  Are you sure you want to continue? [Y/N]:";

struct KindUpdate {
  SidKind kind;
  std::string_view heading;
  int heading_colour;
  bool line_after_heading;
};
// Merges run in this order, $10 before $25.
constexpr KindUpdate kUpdates[] = {
    {SidKind::k10, "UpDating $10 SID DataBase List", kWhite, true},
    {SidKind::k25, "UpDating $25 SID DataBase List", kYellow, false},
};

void Log(std::string_view text) {
  DoorLog().Write(log_marker::kStep, text);
}

// Any kind other than k10 gets the $25 text, so a further kind needs its own case here.
void LogNoNewList(SidKind kind) {
  Log(kind == SidKind::k10 ? "No NEW $10 SID numbers available to add to database!"
                           : "No NEW $25 SID numbers available to add to database!");
}

// NewListPath gave an empty path for this kind, so the log takes the name from the settings.
void LogMissingList(SidKind kind) {
  LogNoNewList(kind);
  Log(Settings().Kind(kind).new_list + " is missing!");
}

// The caller's screen: the notice boxes, the prompt in yellow, the headings in their colours
// and a pause after each merge.
class CallerScreen final : public UpdateScreen {
 public:
  bool Confirm(std::string_view prompt) override {
    CautionBox();
    return DoorYesNo(kYellow, prompt);
  }
  void NoNewLists() override { NoNewListsBox(); }
  void StartMerges() override {
    DoorClearScreen();
    for (int i = 0; i < 5; ++i)
      DoorNewLine();
  }
  void Heading(std::string_view text, int colour, bool line_after) override {
    DoorWriteLn(kBlack, colour, Blink::kOn, CenterStr(text));
    if (line_after) DoorNewLine();
  }
  void ListRefused(std::string_view refusal) override {
    DoorWriteLn(kBlack, kYellow, Blink::kOff, CenterStr(refusal));
  }
  void MergeDone() override { Delay(Timings().merge); }
};

}  // namespace

void UpdateSidDatabase() {
  CallerScreen screen;
  UpdateSidDatabase(screen);
}

void UpdateSidDatabase(UpdateScreen& screen) {
  // A refusal here returns before anything is logged or looked up.
  if (!screen.Confirm(kConfirmation)) return;
  Log(Call().sysop_name + " is UpDating the VaroRA SID Database list.");
  if (NewListPath(SidKind::k10).empty() && NewListPath(SidKind::k25).empty()) {
    LogNoNewList(SidKind::k10);
    LogNoNewList(SidKind::k25);
    screen.NoNewLists();
    return;
  }
  screen.StartMerges();

  for (const KindUpdate& update : kUpdates) {
    if (!Settings().Offers(update.kind)) continue;
    // One list may still be absent: with only a $25 list, $10 is logged as missing and the loop
    // goes on to merge $25.
    if (NewListPath(update.kind).empty()) {
      LogMissingList(update.kind);
      continue;
    }
    screen.Heading(update.heading, update.heading_colour, update.line_after_heading);
    MergeResult merge = MergeNewList(update.kind);
    // A refused list doesn't stop the loop: MergeDone still follows, then the next kind.
    if (!merge.merged) screen.ListRefused(merge.refusal);
    screen.MergeDone();
  }
}

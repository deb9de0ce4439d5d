#include "listupdate/sid_database_update.h"

#include "listupdate/new_list_merge.h"
#include "sid/activity_log.h"
#include "sid/notice_boxes.h"
#include "toolkit/door_toolkit.h"

namespace {

constexpr int kYellow = 14;
constexpr int kWhite = 15;
constexpr int kMergeWaitMilliseconds = 3000;
constexpr std::string_view kConfirmation =
    "                  Are you sure you want to continue? [Y/N]:";

struct KindUpdate {
  SidKind kind;
  std::string_view heading;
  int heading_colour;
  bool line_after_heading;
};
constexpr KindUpdate kUpdates[] = {
    {SidKind::k10, "UpDating $10 SID DataBase List", kWhite, true},
    {SidKind::k25, "UpDating $25 SID DataBase List", kYellow, false},
};

void Log(std::string_view text) {
  DoorLog().Write(" <*> ", text);
}

void LogNoNewList(SidKind kind) {
  Log(kind == SidKind::k10 ? "No NEW $10 SID numbers available to add to database!"
                           : "No NEW $25 SID numbers available to add to database!");
}

void LogMissingList(SidKind kind) {
  LogNoNewList(kind);
  Log(Settings().Kind(kind).NewList + " is missing!");
  DoorLog().Flush();
}

bool MergesKind(SidKind kind) {
  int mode = Settings().CfgMenuMode;
  return kind == SidKind::k10 ? mode == 1 || mode == 3 : mode == 2 || mode == 3;
}

}  // namespace

void UpdateSidDatabase() {
  CautionBox();
  if (!DoorYesNo(kYellow, kConfirmation)) return;
  Log(Toolkit.SysopName + " is UpDating the VaroRA SID Database list.");
  if (NewListPath(SidKind::k10).empty() && NewListPath(SidKind::k25).empty()) {
    LogNoNewList(SidKind::k10);
    LogNoNewList(SidKind::k25);
    DoorLog().Flush();
    NoNewListsBox();
    return;
  }
  DoorLog().Flush();
  DoorClearScreen();
  for (int i = 0; i < 5; ++i)
    DoorNewLine();

  for (const KindUpdate& update : kUpdates) {
    if (!MergesKind(update.kind)) continue;
    if (NewListPath(update.kind).empty()) {
      LogMissingList(update.kind);
      continue;
    }
    DoorWriteLn(0, update.heading_colour, Blink::kOn, CenterStr(update.heading));
    if (update.line_after_heading) DoorNewLine();
    MergeNewList(update.kind);
    Delay(kMergeWaitMilliseconds);
  }
}

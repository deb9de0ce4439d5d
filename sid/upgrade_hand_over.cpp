#include "sid/upgrade_hand_over.h"

#include "frame/activity_log.h"
#include "sid/redemption_hook.h"
#include "toolkit/board/board_write_back.h"
#include "toolkit/board/flag_letters.h"
#include "toolkit/door_toolkit.h"

namespace {

// The flags the kind turns on, as bits of flags 1-32.
std::uint32_t FlagsOfKind(const KindSettings& settings) {
  std::uint32_t flags = 0;
  if (!Settings().flags_configured) return flags;
  for (std::size_t letter = 0; letter < 4; ++letter)
    for (int flag : FlagsOfString(settings.flags[letter]))
      flags |= 1u << (8 * letter + static_cast<std::size_t>(flag) - 1);
  return flags;
}

std::string AbsolutePath(const std::string& path) {
  return path.starts_with("/") ? path : WithTrailingSlash(CurrentDirectory()) + path;
}

}  // namespace

void HandUpgradeToBoard(SidKind kind, std::string_view sid) {
  const KindSettings& settings = Settings().Kind(kind);
  const ExitInfoRecord& record = Caller().exit_info;
  std::int32_t credits = settings.credits;
  std::uint16_t days = settings.sub_days;
  std::string sub_date = TrimTrailing(Cut(record.Get(exitinfo::SubDate), 8));
  if (sub_date.size() != 8) sub_date.clear();

  BoardUpgrade upgrade;
  upgrade.credits_added = credits > 0 ? credits : 0;
  upgrade.security = record.Get(exitinfo::Security);
  if (days != 0) upgrade.sub_date = sub_date;
  upgrade.flags_on = FlagsOfKind(settings);
  std::string written = WriteBackUpgrade(upgrade);
  if (!written.empty())
    DoorLog().Write(log_marker::kStep, "The upgrade was written back for the board in " + written);
  // Without a caller record the board's own file is all the upgrade reaches.
  if (Call().exit_info_path.empty()) {
    if (Call().drop_kind == DropFileKind::kDoor32Sys && days != 0)
      DoorLog().Write(log_marker::kStep,
                      "Subscription days not applied: DOOR32.SYS gives the board no expiry date");
    if (std::string missing = FlagsWithoutLetter(upgrade.flags_on); !missing.empty())
      DoorLog().Write(
          log_marker::kStep,
          "Flags " + missing + " not applied: the board's flags have no letter for them");
  }

  std::string flags_ra;
  for (std::size_t letter = 0; letter < 4; ++letter)
    flags_ra += (letter > 0 ? " " : "") + settings.flags[letter];
  RunRedemptionHook(sid, {
                             {"VARORA_SID", std::string(sid)},
                             {"VARORA_KIND", kind == SidKind::k10 ? "10" : "25"},
                             {"VARORA_CALLER", Call().user_name},
                             {"VARORA_NODE", Settings().node_number_text},
                             {"VARORA_CREDITS", LongToStr(upgrade.credits_added)},
                             {"VARORA_SECURITY", WordToStr(upgrade.security)},
                             {"VARORA_GROUP", WordToStr(record.Get(exitinfo::Group))},
                             {"VARORA_DAYS", WordToStr(days)},
                             {"VARORA_SUBDATE", sub_date},
                             {"VARORA_FLAGS", FlagLetters(upgrade.flags_on)},
                             {"VARORA_FLAGS_RA", flags_ra},
                             {"VARORA_DROPFILE", AbsolutePath(Call().drop_file_path)},
                             {"VARORA_USER_RECORD", Call().user_record_number},
                         });
}

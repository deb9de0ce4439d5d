#include "frame/activity_log.h"

#include "frame/door_settings.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/failure_note.h"

namespace {

constexpr std::string_view kTitle =
    " <!>  VaroRA      *           Activity  Log           *      VaroRA  <!>";

}  // namespace

void ActivityLog::Open(const std::string& path) {
  bool existed = FileExists(path);
  file_ = DoorFile::Open(path, OpenMode::kAppend);
  if (existed) return;
  WriteRaw(kTitle);
  WriteRaw(" <:> " + std::string(63, '=') + " <:>");
}

void ActivityLog::Write(std::string_view marker, std::string_view text) {
  if (!file_.is_open()) return;
  pending_.assign(marker);
  pending_.append(text);
  pending_.append("\r\n");
  // One write per line: a line is never split and never held back, so a run that is
  // killed loses nothing it has logged. The log is not forced to the disk: it is a record
  // for the sysop, and an fsync per step would slow every call.
  file_.Write(pending_);
  if (mirror_) mirror_(std::string_view(pending_).substr(0, pending_.size() - 2));
  pending_.clear();
}

void ActivityLog::WriteRaw(std::string_view line) {
  Write(line, "");
}

void ActivityLog::Close() {
  file_.Close();
}

ActivityLog& DoorLog() {
  static ActivityLog log;
  return log;
}

void OpenActivityLog() {
  const DoorSettings& settings = Settings();
  ActivityLog& log = DoorLog();
  log.Open(DoorFilePath(settings.door_dir, "VARO_" + settings.node_file_text + ".LOG"));
  log.WriteRaw("");
  log.Write(log_marker::kStep,
            Call().user_name + " entering VaroRA Door on " + DateStr() + " at " + TimeStr());
  std::string drop_file = UpperStr(SplitPath(Call().drop_file_path).second);
  if (!Call().exit_info_path.empty())
    log.Write(log_marker::kStep, "Reading EXITINFO.BBS");
  else if (!Call().exit_info_of_another.empty())
    log.Write(log_marker::kWarning, "EXITINFO.BBS names " + Call().exit_info_of_another + ", not " +
                                        Call().user_name + ": left alone; the call runs on " +
                                        drop_file);
  else
    log.Write(log_marker::kStep, "The call runs on " + drop_file);
  // What the file layer goes on past (a mode or group not kept) is the sysop's to know.
  SetFailureNotes([](std::string_view text) { DoorLog().Write(log_marker::kError, text); });
}

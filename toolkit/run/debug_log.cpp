// DEBUG<node>.LOG in the door directory: one time-stamped line per toolkit event, for the
// sysop who switched it on. A failure to write it never disturbs the call.
#include <optional>

#include "toolkit/os/dos_file.h"
#include "toolkit/os/sys_calls.h"
#include "toolkit/run/debug_log.h"
#include "toolkit/run/program_identity.h"
#include "toolkit/run/switches.h"
#include "toolkit/text/text.h"

namespace {

struct DebugFile {
  std::string path;
  std::optional<DoorFile> file;
};

DebugFile& Log() {
  static DebugFile log;
  return log;
}

}  // namespace

void DebugLog(std::string_view text) {
  if (!Switches().debug_log_on) return;
  DebugFile& log = Log();
  // The node text is "001" until the command line is read: the file follows it.
  std::string path = DoorFilePath(Program().home_dir, "DEBUG" + Program().node_text + ".LOG");
  if (path != log.path || !log.file) {
    log.file = DoorFile::TryOpen(path, OpenMode::kAppend);
    log.path = path;
    if (!log.file) return;
  }
  std::string line = TimeStr() + " " + std::string(text);
  // One event, one line, whatever a path or a name in it holds.
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  line += "\r\n";
  sys::Write(log.file->fd(), line.data(), line.size());
}

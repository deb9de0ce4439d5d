#pragma once
// The node's activity log VARO_<node>.LOG in the door directory: one whole line per event,
// a five-character marker first, CR LF at the end.

#include <string>
#include <string_view>

#include "toolkit/os/dos_file.h"

/// The markers that open the log's lines, five characters each.
namespace log_marker {
inline constexpr char kStep[] = " <*> ";              // a step of the call
inline constexpr char kError[] = " <E> ";             // a failure the sysop must see to
inline constexpr char kWarning[] = " <!> ";           // something the sysop should know
inline constexpr char kRedeemed[] = " <$> ";          // a SID used
inline constexpr char kInvalidSid[] = " <X> ";        // a SID typed that is not valid
inline constexpr char kMisuse[] = " <?> ";            // a typed SID that is misuse
inline constexpr char kQuit[] = " <Q> ";              // the caller quit the prompt
inline constexpr char kCallEnded[] = " <-> ";         // the call ended: carrier, time, sleep
inline constexpr char kTwoMinuteWarning[] = " <2> ";  // the caller was warned of the time
inline constexpr char kNoLine[] = " <F> ";            // no line to the caller
inline constexpr char kLineStalled[] = " <M> ";       // the line took nothing
inline constexpr char kSemaphore[] = " <S> ";         // the board's RAXIT semaphore
}  // namespace log_marker

class ActivityLog {
 public:
  /// Opens the log for appending, creating it with its title lines when missing.
  void Open(const std::string& path);
  /// Appends one line: marker (log_marker::) and text, CR LF, in one write handed to the
  /// system at once.
  void Write(std::string_view marker, std::string_view text);
  /// Appends a line as it stands (the empty separator line, the title lines).
  void WriteRaw(std::string_view line);
  /// Closes; nothing is written afterwards.
  void Close();
  bool is_open() const { return file_.is_open(); }
  /// From now on each line also goes to mirror, without its line end.
  void MirrorTo(void (*mirror)(std::string_view line)) { mirror_ = mirror; }

 private:
  DoorFile file_;
  void (*mirror_)(std::string_view line) = nullptr;
  std::string pending_;
};

/// The node's log for this run.
ActivityLog& DoorLog();
/// Opens VARO_<NodeFileText>.LOG as DoorLog() and writes the call's first lines.
void OpenActivityLog();

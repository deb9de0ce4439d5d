#pragma once
// The SID list files of one kind in the door directory: the active list, the used register,
// the scratch and backup files, and the cross-node lock that serialises every rewrite of
// a kind's active list.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/door_settings.h"
#include "toolkit/os/dos_file.h"
#include "toolkit/os/text_file.h"

inline constexpr std::string_view kUsedMarker = " *USED*";
inline constexpr std::size_t kEntryLength = 7;
inline constexpr std::size_t kSidListBlockSize = 1 << 16;
/// The used register's header lines after its title (the kind's register_title).
inline constexpr std::string_view kRegisterHeader =
    " <:> --------------------------------------------------- <:>\r\n"
    " <:>  SID NO - Caller Name      /   Date   /   Time      <:>\r\n"
    " <:> =================================================== <:>\r\n";

/// The files of one kind, by role.
struct SidFileNames {
  std::string active;         // ACTIVE10.DAT
  std::string used;           // USED10.DAT
  std::string scratch;        // TEMP.10
  std::string merge_scratch;  // TEMPFILE.10
  std::string active_backup;  // ACTIVE10.BAK
  std::string vendor_backup;  // VARO_10.BAK
  std::string lock;           // SID10.LCK, the cross-node lock file
  std::string done;           // DONE10.DAT, the completion record of the purchases
};
const SidFileNames& SidFiles(SidKind kind);
/// Path of one of the door's files in the door directory, found as DOS would find it.
std::string SidFilePath(std::string_view name);

class SidListWriter;

/// What a copy of a list does with the used markers it meets.
enum class UsedMarkers { kKeep, kDrop };

/// What a copy of an active list counted.
struct SidListCounts {
  std::int64_t matches = 0;  // entries equal to the SID, now the used marker
  std::int64_t active = 0;   // entries that were not the used marker, the matches included
};

/// Why the redemption will not touch a list: it is not text of single bytes.
enum class ListRefusal {
  kNone,
  kUtf8Mark,  // it begins with a UTF-8 byte-order mark
  kUtf16,     // a UTF-16 byte-order mark, or NUL bytes in its text
};

/// A line whose entry equals the SID: where its text begins and how long it is (the
/// line end not counted).
struct SidMatch {
  std::uint64_t offset = 0;
  std::size_t length = 0;
};

/// What a pass over an active list by the redemption's rule found. The rule: a line whose
/// text is the used marker is used; any other line's entry is its text trimmed of blanks
/// (space, tab) at both ends, and an entry of seven characters equal to the SID matches.
/// Nothing else of a line counts, and nothing of it is ever cut or changed.
struct ListScan {
  ListRefusal refusal = ListRefusal::kNone;  // the counts say nothing when it is refused
  std::int64_t lines = 0;                    // every line, the used markers included
  std::int64_t used = 0;                     // used markers
  std::int64_t leading_blanks = 0;           // other lines that begin with a blank
  std::int64_t other_length = 0;             // entries neither empty nor seven characters long
  std::vector<SidMatch> matches;
  /// Entries that are not the used marker, the matches included.
  std::int64_t Active() const { return lines - used; }
};

/// Lists read as DOS text. Lines end at CR LF, CR or LF. The end of the file ends the list,
/// and so does a Ctrl-Z followed by nothing but Ctrl-Z, CR, LF and NUL bytes (the DOS
/// end-of-file mark); any other Ctrl-Z is a byte of its line: the rules of TextReader with
/// CtrlZ::kEndOfFileMark. Lines of seven characters and CR LF, the form nearly every line
/// of a list has, are taken in runs; reads go in large blocks.
class SidListReader {
 public:
  explicit SidListReader(DoorFile& file) : text_(file, CtrlZ::kEndOfFileMark) {}
  /// The next entry under the merge's copying rule, as a view that stays valid until the
  /// next call: a line whose text without the blanks around it is seven characters gives
  /// those seven, the used marker and any other line come as they stand (the first 64 KiB
  /// of a longer one); false at the end of the list.
  bool Next(std::string_view& entry);
  /// Copies the rest of the list to out under the copying rule: every entry equal to
  /// mark_used, when given, becomes the used marker, and the used markers met are kept or
  /// left out. Lines already in the form a copy writes go out as they stand, in large runs.
  SidListCounts CopyEntries(SidListWriter& out, std::optional<std::string_view> mark_used,
                            UsedMarkers used_markers);
  /// Reads the list from its start by the redemption's rule, finding every line whose
  /// entry is sid (none when sid is not seven characters). Stops at a refusal.
  ListScan ScanList(std::string_view sid);

 private:
  // A line of at most eight bytes whose first control byte is its line end, nearly every
  // line of a list, taken from the block without its line end; false for any other line,
  // which is left to TextReader.
  bool TakeShortLine(std::string_view& line);
  TextReader text_;
  std::string line_;  // a line TextReader read
};

/// What a list holds, read as the redemption reads it.
struct SidListEntries {
  std::int64_t entries = 0;
  std::int64_t used = 0;  // entries that are the used marker
};
SidListEntries CountListEntries(DoorFile& file);

/// Copies list to out byte for byte, but for the text of each match (in the order of the
/// file), which becomes the used marker: the list marked by a redemption.
void CopyMarkingUsed(DoorFile& list, const std::vector<SidMatch>& matches, DoorFile& out);

/// Writes entries as lines of at most seven characters ending in CR LF, in large blocks.
class SidListWriter {
 public:
  explicit SidListWriter(DoorFile& file);
  void Add(std::string_view entry) {
    if (size_ + entry.size() + 2 > kSidListBlockSize) Flush();
    if (entry.size() + 2 > kSidListBlockSize) return AddLong(entry);
    char* out = buffer_.get() + size_;
    std::memcpy(out, entry.data(), entry.size());
    out[entry.size()] = '\r';
    out[entry.size() + 1] = '\n';
    size_ += entry.size() + 2;
  }
  /// Lines already in written form, as they stand.
  void AddWritten(std::string_view lines);
  /// Hands everything buffered to the file.
  void Flush();

 private:
  void AddLong(std::string_view entry);

  DoorFile& file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
};

/// Holds the kind's exclusive cross-node lock (flock on its lock file in the door
/// directory) for its lifetime. Never held while the door waits for the caller. Waiting for
/// another node's lock watches the call; after 60 seconds it is a runtime error (5), with a
/// log line naming the lock. The debug log notes how long the lock was held.
class SidListLock {
 public:
  explicit SidListLock(SidKind kind);
  ~SidListLock();
  SidListLock(const SidListLock&) = delete;
  SidListLock& operator=(const SidListLock&) = delete;

 private:
  DoorFile file_;
  std::string name_;
  std::chrono::steady_clock::time_point taken_;
};

/// When a register line was written: its date and time, as the line gives them.
struct RegisterStamp {
  std::string date;  // MM-DD-YY
  std::string time;  // HH:MM:SS
};

/// Appends the register line of a redeemed SID in one write and flushes it to the disk,
/// creating the register with its four header lines when missing; a register whose last
/// line was torn gets the line on a line of its own. Call under the lock.
RegisterStamp RegisterUsedSid(SidKind kind, std::string_view sid, std::string_view caller);
/// Appends line and CR LF to the file at path in one write and flushes it to the disk,
/// creating the file when missing; after a torn last line it begins a line of its own.
void AppendFlushedLine(const std::string& path, std::string_view line);
/// Creates the register with its header lines, in one step, when it does not exist. Call
/// under the lock.
void EnsureUsedRegister(SidKind kind);

#pragma once
// The SID list files of one kind in the door directory: the active list, the used register,
// the scratch and backup files, and the cross-node lock that serialises every rewrite of
// a kind's active list.

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frame/door_settings.h"
#include "toolkit/os/dos_file.h"
#include "toolkit/os/text_file.h"

inline constexpr std::string_view kUsedMarker = " *USED*";
inline constexpr std::size_t kEntryLength = 7;
inline constexpr std::size_t kSidListBlockSize = 1 << 16;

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

/// What a pass over a list in the door's form found: every line seven characters and CR LF,
/// nothing else.
struct DoorFormScan {
  bool door_form = false;          // the whole list is in that form, with at most one match
  std::int64_t matches = 0;        // entries equal to the SID, 0 or 1
  std::int64_t active = 0;         // entries that are not the used marker, the match included
  std::uint64_t match_offset = 0;  // where the matching entry begins in the file
};

/// Entries of a list: the first seven characters of each line. Lines end at CR LF, CR or
/// LF. The end of the file ends the list, and so does a Ctrl-Z followed by nothing but
/// Ctrl-Z, CR, LF and NUL bytes (the DOS end-of-file mark); any other Ctrl-Z is a byte of
/// its line: the rules of TextReader with CtrlZ::kEndOfFileMark, whose lines it takes
/// quickly where they are short and leaves to TextReader otherwise. Reads in large blocks.
class SidListReader {
 public:
  explicit SidListReader(DoorFile& file) : text_(file, CtrlZ::kEndOfFileMark) {}
  /// The next entry, as a view that stays valid until the next call; false at the end of
  /// the list.
  bool Next(std::string_view& entry) {
    std::string_view unread = text_.Unread();
    if (unread.size() >= kLookAhead) {
      const char* line = unread.data();
      std::size_t length = ShortLineLength(line);
      char end = line[length];
      if (end == '\n' || end == '\r') {
        entry = std::string_view(line, std::min(length, kEntryLength));
        text_.Take(length + 1 + (end == '\r' && line[length + 1] == '\n'));
        return true;
      }
    }
    if (!text_.ReadLine(line_, kEntryLength)) return false;
    entry = line_;
    return true;
  }
  /// Copies the rest of the list to out under the copying rule: every entry equal to
  /// mark_used, when given, becomes the used marker, and the used markers met are kept or
  /// left out. Lines already in the form a copy writes go out as they stand, in large runs.
  SidListCounts CopyEntries(SidListWriter& out, std::optional<std::string_view> mark_used,
                            UsedMarkers used_markers);
  /// Reads the list from its start while it is in the door's form and holds the SID at most
  /// once. Stops at the first line in another form or at a second match: the counts then
  /// say nothing and door_form is false.
  DoorFormScan ScanDoorForm(std::string_view sid);

 private:
  // Room behind a line start for its eight bytes and a CR's LF.
  static constexpr std::size_t kLookAhead = 16;
  // Where the first byte below 27 stands among the eight at line (8: none); nearly every
  // line of a list ends there. The lowest set bit of low marks that byte exactly.
  static std::size_t ShortLineLength(const char* line) {
    std::uint64_t bytes = LoadEight(line);
    std::uint64_t low = (bytes - 0x1B1B1B1B1B1B1B1Bull) & ~bytes & 0x8080808080808080ull;
    return low == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(low)) / 8;
  }
  // Eight bytes, the first one lowest.
  static std::uint64_t LoadEight(const char* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
    return value;
  }
  // Whether the eight bytes at line are seven characters and a CR, with an LF behind them;
  // entry gets the seven as the low bytes.
  static bool IsFullLine(const char* line, std::uint64_t& entry);
  TextReader text_;
  std::string line_;  // an entry TextReader read
};

/// Writes entries as lines of at most seven characters ending in CR LF, in large blocks.
class SidListWriter {
 public:
  explicit SidListWriter(DoorFile& file);
  void Add(std::string_view entry) {
    std::size_t length = std::min(entry.size(), kEntryLength);
    if (size_ + kEntryLength + 2 > kSidListBlockSize) Flush();
    char* out = buffer_.get() + size_;
    std::memcpy(out, entry.data(), length);
    out[length] = '\r';
    out[length + 1] = '\n';
    size_ += length + 2;
  }
  /// Lines already in written form, as they stand.
  void AddWritten(std::string_view lines);
  /// Hands everything buffered to the file.
  void Flush();

 private:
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

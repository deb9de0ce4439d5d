#pragma once
// The SID list files of one kind in the door directory: the active list, the used register,
// the scratch and backup files, and the cross-node lock that serialises every rewrite of
// a kind's active list.

#include <cstddef>
#include <string>
#include <string_view>

#include "door/door_state.h"
#include "toolkit/dos_file.h"
#include "toolkit/text_file.h"

inline constexpr std::string_view kUsedMarker = " *USED*";
inline constexpr std::size_t kEntryLength = 7;

/// The files of one kind, by role.
struct SidFileNames {
  std::string active;         // ACTIVE10.DAT
  std::string used;           // USED10.DAT
  std::string scratch;        // TEMP.10
  std::string merge_scratch;  // TEMPFILE.10
  std::string active_backup;  // ACTIVE10.BAK
  std::string vendor_backup;  // VARO_10.BAK
  std::string lock;           // SID10.LCK, the cross-node lock file
};
const SidFileNames& SidFiles(SidKind kind);
/// Path of one of the door's files in the door directory, found as DOS would find it.
std::string SidFilePath(std::string_view name);

/// Entries of a list: the first seven characters of each line.
class SidListReader {
 public:
  explicit SidListReader(DoorFile& file) : lines_(file) {}
  bool Next(std::string& entry) { return lines_.ReadLine(entry, kEntryLength); }

 private:
  TextReader lines_;
};

/// Writes entries as lines of at most seven characters, CR LF, in large blocks.
class SidListWriter {
 public:
  explicit SidListWriter(DoorFile& file) : lines_(file) {}
  void Add(std::string_view entry) { lines_.WriteLine(entry.substr(0, kEntryLength)); }
  void Flush() { lines_.Flush(); }

 private:
  TextWriter lines_;
};

/// Holds the kind's exclusive cross-node lock (flock on its lock file in the door
/// directory) for its lifetime. Never held while the door waits for the caller.
class SidListLock {
 public:
  explicit SidListLock(SidKind kind);
  ~SidListLock();
  SidListLock(const SidListLock&) = delete;
  SidListLock& operator=(const SidListLock&) = delete;

 private:
  DoorFile file_;
};

/// Appends the register line of a redeemed SID in one write and flushes it to the disk,
/// creating the register with its four header lines when missing. Call under the lock.
void RegisterUsedSid(SidKind kind, std::string_view sid, std::string_view caller);
/// Creates the register with its header lines, in one step, when it does not exist. Call
/// under the lock.
void EnsureUsedRegister(SidKind kind);

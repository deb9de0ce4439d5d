#pragma once
// A power cut, for the fault-injecting build only. A killed process leaves the kernel's page
// cache behind it; a power cut does not. The seam reports every call that changes a file to
// this model, which keeps what is needed to undo whatever has not reached the disk, and at
// the chosen call puts the files in the state the disk would hold, then kills the process:
//   VARORA_FAULT=N:power         before call N every byte written to a file since its last
//                                fsync or fdatasync is undone (the file cut back to its
//                                length at that flush, overwritten bytes put back), and
//                                every rename not yet followed by an fsync of its
//                                directory is undone
//   VARORA_FAULT=N:power-renamed the same, but the renames stand
//   VARORA_FAULT=N:power-torn    as power, but the last write not yet flushed reached the
//                                disk up to the first 512-byte sector boundary it crosses
//   VARORA_FAULT=N:power-some    as power, but writes not flushed reach the disk in any
//                                order: of the files written since their last flush, the
//                                first, third, fifth... keep every such write
//   VARORA_FAULT=N:power-others  the same with the second, fourth... files
// Only regular files and renames are modelled; a created or deleted name stands.

#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace power_loss {

enum class Cut { kNone, kAll, kRenamesStand, kTornWrite, kOddFilesLand, kEvenFilesLand };

/// The cut named by the text after "N:" of VARORA_FAULT, kNone for any other text.
Cut CutNamed(std::string_view name);
/// Starts keeping what a cut needs; only then do the calls below keep anything.
void Arm(Cut cut);
/// Puts the files as the disk holds them and kills the process (SIGKILL).
[[noreturn]] void PowerFails();

/// The path a descriptor was opened with, or nullptr.
const char* PathOf(int fd);

void BeforeOpen(const char* path, int flags);
void Opened(int fd, const char* path);
void Closed(int fd);
/// offset -1: at the descriptor's position (or its end, for O_APPEND).
void BeforeWrite(int fd, const void* data, std::size_t size, off_t offset);
void BeforeTruncate(int fd, off_t length);
/// After a successful fsync or fdatasync of a file or a directory.
void Flushed(int fd);
void BeforeRename(const char* from, const char* to);
void AfterRename(bool done);

}  // namespace power_loss

#pragma once
// Runs the program as a sysop does from the shell: arguments, standard input from a pipe
// that is closed after the given text, standard output and standard error read apart.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ShellResult {
  int exit_code = -1;  // -1 when killed by a signal
  std::string out;
  std::string err;
};

struct ShellOptions {
  std::string input;                       // standard input, then its end
  std::map<std::string, std::string> env;  // as DoorEnvironment takes it
  std::string argv0;                       // empty: the program's path
};

/// Runs program with args in current_dir.
ShellResult RunShellCommand(const std::string& program, const std::vector<std::string>& args,
                            const std::string& current_dir, const ShellOptions& options = {});

/// Every entry under dir: its bytes (files), its mode and its modification time, so that a
/// run that changes, adds, removes or touches anything shows.
struct EntrySnapshot {
  std::string bytes;
  std::uint32_t mode = 0;
  std::int64_t mtime_ns = 0;
  bool operator==(const EntrySnapshot&) const = default;
};
std::map<std::string, EntrySnapshot> SnapshotDirectory(const std::string& dir);

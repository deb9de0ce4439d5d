#pragma once
// The door directory: where the program lives, as it was started, not where a symbolic link
// points (a board may link one program into several door directories).

#include <string>
#include <string_view>

/// varora_dir when set and not empty; otherwise the directory part of program (argv[0]),
/// found on search_path when it holds no "/". Relative paths are taken from current_dir.
/// The result is absolute, lexically normal and ends in "/".
std::string FindHomeDir(const char* varora_dir, std::string_view program, const char* search_path,
                        const std::string& current_dir);

/// Whether dir is a directory of programs rather than a door's: /bin, /usr/bin or
/// /usr/local/bin (or their sbin twins), or a directory this user cannot write to. The door
/// keeps its logs and lists in its directory, so a program found there needs VARORA_DIR.
bool IsProgramDirectory(const std::string& dir);
/// Whether dir is one of the system's directories of programs named above.
bool IsSystemProgramDirectory(const std::string& dir);

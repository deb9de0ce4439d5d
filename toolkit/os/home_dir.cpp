/*
 * Picks the door's directory from an override, the program's own path or a PATH search, in that
 * order, then joins a relative result to current_dir and normalises it as text. In FindHomeDir
 * only the PATH search looks at the disk. The directory checks normalise their argument too, so
 * "/usr/bin" matches "/usr/bin/".
 */
#include "toolkit/os/home_dir.h"

#include <unistd.h>

#include <filesystem>

#include "toolkit/os/sys_calls.h"

namespace {

bool IsProgram(const std::string& path) {
  struct stat info {};
  // Any one execute bit is enough, whoever it belongs to; directories carry them too, so S_ISREG
  // rules those out.
  return sys::Stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0111);
}

// The directory of the first PATH entry holding the program; empty entries mean ".".
std::string SearchPath(std::string_view program, std::string_view search_path) {
  while (true) {
    std::size_t colon = search_path.find(':');
    // With no colon left, npos makes substr take the whole remainder as the last entry.
    std::string dir(search_path.substr(0, colon));
    if (dir.empty()) dir = ".";
    if (IsProgram(dir + "/" + std::string(program))) return dir;
    if (colon == std::string_view::npos) return ".";
    search_path.remove_prefix(colon + 1);
  }
}

}  // namespace

std::string FindHomeDir(const char* varora_dir, std::string_view program, const char* search_path,
                        const std::string& current_dir) {
  std::string dir;
  if (varora_dir && *varora_dir) {
    dir = varora_dir;
  } else if (std::size_t slash = program.rfind('/'); slash != std::string_view::npos) {
    // The slash is kept, so "/door" gives "/" rather than an empty string.
    dir = std::string(program.substr(0, slash + 1));
  } else if (!program.empty() && search_path) {
    dir = SearchPath(program, search_path);
  } else {
    dir = ".";
  }
  std::filesystem::path path(dir);
  if (path.is_relative()) path = std::filesystem::path(current_dir) / path;
  std::string normal = path.lexically_normal().string();
  if (normal.empty() || normal.back() != '/') normal += '/';
  return normal;
}

namespace {

std::string NormalDirectory(const std::string& dir) {
  std::string normal = std::filesystem::path(dir).lexically_normal().string();
  if (normal.empty() || normal.back() != '/') normal += '/';
  return normal;
}

}  // namespace

bool IsSystemProgramDirectory(const std::string& dir) {
  static constexpr std::string_view kProgramDirectories[] = {
      "/bin/", "/sbin/", "/usr/bin/", "/usr/sbin/", "/usr/local/bin/", "/usr/local/sbin/"};
  std::string normal = NormalDirectory(dir);
  for (std::string_view programs : kProgramDirectories)
    if (normal == programs) return true;
  return false;
}

bool IsProgramDirectory(const std::string& dir) {
  // Access failing for whatever reason, a missing directory included, gives true here.
  return IsSystemProgramDirectory(dir) || sys::Access(NormalDirectory(dir).c_str(), W_OK) != 0;
}

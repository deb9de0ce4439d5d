#include <unistd.h>

#include <cerrno>
#include <string>

#include "toolkit/door_toolkit.h"

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) return buffer.c_str();
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

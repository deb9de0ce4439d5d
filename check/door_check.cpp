/*
 * Returns 0 when the text it is given is empty, else 1.
 */
#include "check/door_check.h"

int CheckDoorDirectory(const std::string& unsafe) {
  return unsafe.empty() ? 0 : 1;
}

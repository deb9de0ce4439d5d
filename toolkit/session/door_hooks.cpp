/*
 * Keeps the door's hooks in one static, built at first use.
 */
#include "toolkit/session/door_hooks.h"

ToolkitHooks& Hooks() {
  static ToolkitHooks hooks;
  return hooks;
}

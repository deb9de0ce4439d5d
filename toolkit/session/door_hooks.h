#pragma once
// What the door installs for the toolkit to call: the exit hook, the low-time hook and the
// sysop's hot keys, run from inside a key wait.

#include <array>
#include <string>

/// A hot key: the two-character key text (#0 and the scan code of an extended key) and the
/// procedure run from inside a key wait when the sysop presses it on the local keyboard.
struct HotKey {
  std::string key;
  void (*procedure)() = nullptr;
};

struct ToolkitHooks {
  void (*exit_hook)() = nullptr;
  void (*low_time_hook)() = nullptr;
  std::array<HotKey, 10> hot_key_table;
  bool hot_keys_on = false;
};

/// The hooks the door installed for this run; ResetToolkit() removes them.
ToolkitHooks& Hooks();

#pragma once

/// The door's entry: start-up in its fixed order, the opening screen, the menu, the end.
/// Never returns.
[[noreturn]] void RunDoor(int argc, char** argv);

#pragma once
// door/: the program. Its start-up, the call's driver and main menu; the sysop's
// features in door/check/, door/shell/ and door/sysop/.

/// The door's entry: start-up in its fixed order, the opening screen, the menu, the end.
/// Never returns.
[[noreturn]] void RunDoor(int argc, char** argv);

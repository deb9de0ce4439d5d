#pragma once

enum class MenuForm { kBothKinds, kOnly10, kOnly25 };

/// The main menu in one of its forms; returns when the caller presses Q.
void MainMenu(MenuForm form);

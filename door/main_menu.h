#pragma once

enum class MenuForm { kBothKinds, kOnly10, kOnly25 };

/// The main menu in one of its forms; returns when the caller presses Q or a redemption
/// finds its list missing. True when a redemption of the call wrote the caller record.
bool MainMenu(MenuForm form);

#pragma once
// door/sysop/: the sysop at the local console during a call: the status panel's door
// pages and the typed chat.

/// Rewrites status pages 2 and 4-9 from the current caller data (no redraw).
void FillSysopPanel();

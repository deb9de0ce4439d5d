#pragma once

/// Rewrites status pages 2 and 4-9 from the current caller data (no redraw).
void FillSysopPanel();

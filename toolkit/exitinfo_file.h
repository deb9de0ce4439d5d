#pragma once
// The toolkit's own use of the caller record file, beside the operations of door_toolkit.h.

#include "toolkit/exitinfo_record.h"

/// Puts the flag texts of record on status page 3 (the user flags A-D as "X-X-----").
void ShowStatusFlags(const ExitInfoRecord& record);

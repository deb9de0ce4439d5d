// Placeholder for the SID database update.
#include "listupdate/sid_database_update.h"

void UpdateSidDatabase() {}

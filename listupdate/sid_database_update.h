#pragma once

/// The sysop's merge of newly bought vendor lists into the active lists.
void UpdateSidDatabase();

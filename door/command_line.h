#pragma once

/// Reads the node number and the switches from the toolkit's arguments; a bad node number
/// ends the run with exit code 15.
void ReadCommandLine();

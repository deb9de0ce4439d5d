#pragma once

/// Reads the node number and the switches from the toolkit's arguments; a bad node number
/// ends the run with exit code 15. "/D:<path>" names the drop file (the first one counts).
void ReadCommandLine();

#pragma once
// The toolkit's start-up, the start of the call and the exit procedure: above the layers it
// sets up.

#include <string_view>

/// The toolkit's own start-up: home directory, node text "001", environment variables,
/// defaults, signals, the local console. Runs before anything of the door.
void ToolkitStartUp(int argc, char** argv);
/// The toolkit's state as a fresh run has it, before start-up; start-up begins with it, and
/// tests start from it.
void ResetToolkit();
/// Run by RunToEnd once the run has ended (start-up installs it): restores what the toolkit
/// changed, sets local colour 7 on 0 and calls the exit hook.
void ToolkitExitProcedure();
/// Reads the drop files as ReadDropFiles does, puts the board's name and sysop on status
/// page 2 until the door fills it, and checks the board's directories (CheckBoardDirectories).
void ReadCallFacts(std::string_view node, std::string_view dir);
/// Opens the caller's line as VARORA_LINE names it; false when it cannot be opened.
bool OpenCallerLine();

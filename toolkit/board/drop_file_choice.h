#pragma once
// Which drop file a call reads and where the board put it, as the command line chose:
// /D:<path> names the file (its kind told by its name, its directory the node directory),
// else DOOR.SYS under /D or DORINFO1.DEF, both in the current directory.

#include <string>
#include <string_view>

#include "toolkit/board/call_facts.h"

/// The kind a file name stands for, in any letter case: DOOR32.SYS, DOOR.SYS or
/// DORINFO<x>.DEF (any x); kUnknown for every other name.
DropFileKind DropFileKindOfName(std::string_view name);
/// The kind of the drop file the command line chose.
DropFileKind ChosenDropFileKind();
/// The directory of the drop file, ending in "/": the /D: path's, else the current one.
std::string NodeDirectory();
/// EXITINFO.BBS in the node directory, found in any letter case.
std::string NodeExitInfoPath();
/// True unless the call is a DORINFO call, which cannot run without its EXITINFO.BBS.
bool CallerRecordOptional();

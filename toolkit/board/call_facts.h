#pragma once
// What the board told about the call: the drop file's lines, where the caller record was
// found and the board that wrote it. Start-up reads them once; the rest of the run reads
// Call() only (what the call changes is Caller(), caller_state.h).

#include <string>

#include "toolkit/run/start_up_value.h"

/// The board that wrote EXITINFO.BBS, told by the file's size.
enum class BoardType {
  kUnknown,
  kRemoteAccess2,    // 2363 bytes
  kRemoteAccess110,  // 1493
  kQuickBbs275,      // 644 with QUICK set
  kSuperBbs117,      // 644 with SBBS set
  kQuickBbs276,      // 702
  kQuickBbs280,      // 903
};

/// The drop file a call was started with, told by its file name.
enum class DropFileKind { kDorinfo, kDoorSys, kDoor32Sys, kUnknown };

/// What a drop file says about the call, as the parsers of its text give it.
struct DropFacts {
  std::string BbsName;
  std::string SysopName;  // "Sysop" when the drop file is DOOR.SYS
  std::string UserName;   // at most 35 characters
  std::string UserLocation;
  int Port = 0;  // 0: a local call
  long Baud = 0;
  bool LocalMode = true;
  bool Ansi = false;
  int DropMinutes = 5;  // minutes left when the run started
  int DropSecurity = 0;
  std::string UserRecordNumber;  // the board's number for the caller, when it gives one
  int DropSocket = -1;           // DOOR32.SYS: the handle of a telnet call (comm type 2)
  std::string DropSubDate;       // DOOR.SYS: the expiry date of line 25, as it stands
  int DropPageLength = 0;        // DOOR.SYS: lines per screen page (0: not said)
  std::string DropWrittenBy;     // DOOR32.SYS: the board's name and version
  long DropNode = 0;             // DOOR32.SYS: the node it names
};

struct CallFacts : DropFacts {
  std::string UserFirstName;
  DropFileKind DropKind = DropFileKind::kDorinfo;
  std::string DropFilePath;   // the drop file read
  std::string DropFileFault;  // why it cannot be used, for exit code 4 (empty: missing)
  int PageLength = 24;        // lines per screen page for display files
  std::string ExitInfoPath;   // where ReadCallFacts found EXITINFO.BBS
  BoardType Board = BoardType::kUnknown;
};

inline StartUpValue<CallFacts> Call;

#pragma once
// What the board told about the call: the drop file's lines and the caller record of
// EXITINFO.BBS, and what this call's redemptions wrote back.

#include <cstdint>
#include <string>

#include "toolkit/board/exitinfo_record.h"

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
  std::string SysopName;  // empty when the drop file names no sysop
  std::string UserName;   // at most 35 characters, control bytes replaced
  std::string UserAlias;  // DOOR32.SYS line 7, DOOR.SYS line 36, when given
  std::string UserLocation;
  int Port = 0;  // 0: a local call
  long Baud = 0;
  bool LocalMode = true;
  bool DropFileRead = false;  // whole: LocalMode is the board's word, not the default
  bool Ansi = false;
  int DropMinutes = 5;  // minutes left when the run started
  int DropSecurity = 0;
  std::string UserRecordNumber;  // the board's number for the caller, when it gives one
  int DropSocket = -1;           // DOOR32.SYS: the handle of a telnet call (comm type 2)
  std::string DropSubDate;       // DOOR.SYS: the expiry date of line 25, as it stands
  bool DropNoExpiry = false;     // DOOR.SYS: line 25 is Synchronet's account without expiry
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
  // What this call's redemptions put into MODUSER.DAT so far.
  std::int64_t CreditsWrittenBack = 0;
  std::uint32_t FlagsWrittenBack = 0;
  std::uint16_t SecurityWrittenBack = 0;  // the highest level written back (0: none)
  ExitInfoRecord ExitInfo;                // the caller record, RemoteAccess 2.00 layout
  std::string ExitInfoPath;               // where ReadCallFacts found EXITINFO.BBS
  std::string ExitInfoOfAnother;          // the caller a stale EXITINFO.BBS names, left alone
  BoardType Board = BoardType::kUnknown;

  bool MessageBaseLockTimedOut = false;  // a post of this call waited out the base's lock
};

inline CallFacts Call;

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
  std::string bbs_name;
  std::string sysop_name;  // empty when the drop file names no sysop
  std::string user_name;   // at most 35 characters, control bytes replaced
  std::string user_alias;  // DOOR32.SYS line 7, DOOR.SYS line 36, when given
  std::string user_location;
  int port = 0;  // 0: a local call
  long baud = 0;
  bool local_mode = true;
  bool drop_file_read = false;  // whole: local_mode is the board's word, not the default
  bool ansi = false;
  int drop_minutes = 5;  // minutes left when the run started
  int drop_security = 0;
  std::string user_record_number;  // the board's number for the caller, when it gives one
  int drop_socket = -1;            // DOOR32.SYS: the handle of a telnet call (comm type 2)
  std::string drop_sub_date;       // DOOR.SYS: the expiry date of line 25, as it stands
  bool drop_no_expiry = false;     // DOOR.SYS: line 25 is Synchronet's account without expiry
  int drop_page_length = 0;        // DOOR.SYS: lines per screen page (0: not said)
  std::string drop_written_by;     // DOOR32.SYS: the board's name and version
  long drop_node = 0;              // DOOR32.SYS: the node it names
};

struct CallFacts : DropFacts {
  std::string user_first_name;
  DropFileKind drop_kind = DropFileKind::kDorinfo;
  std::string drop_file_path;        // the drop file read
  std::string drop_file_fault;       // why it cannot be used, for exit code 4 (empty: missing)
  int page_length = 24;              // lines per screen page for display files
  std::string exit_info_path;        // where ReadCallFacts found EXITINFO.BBS
  std::string exit_info_of_another;  // the caller a stale EXITINFO.BBS names, left alone
  BoardType board = BoardType::kUnknown;
};

inline StartUpValue<CallFacts> Call;

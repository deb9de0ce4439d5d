#pragma once
// The door toolkit as the door calls it: the caller's line and the local console, the drop
// files and the caller record, supervision of the call, the status panel, display files,
// message posting and the exit procedure. The door never touches POSIX itself.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/board/exitinfo_record.h"
#include "toolkit/os/current_directory.h"
#include "toolkit/os/dos_file.h"
#include "toolkit/run/run_end.h"
#include "toolkit/text/text.h"

enum class Blink { kOff, kOn };

enum class KeySource { kCaller, kLocal };

/// One key. An extended PC key (F1-F10, Alt-letter, cursor keys) has extended set and its
/// scan code in code: F1-F10 are 59-68, Alt-C is 46, Alt-D 32.
struct DoorKey {
  std::uint8_t code = 0;
  bool extended = false;
  KeySource source = KeySource::kCaller;
};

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

enum class ConvertDirection { kAtStart, kAtEnd };

/// The drop file a call was started with, told by its file name.
enum class DropFileKind { kDorinfo, kDoorSys, kDoor32Sys, kUnknown };

enum class InputType { kAsTyped = 0, kUpperCase = 1 };

/// A hot key: the two-character key text (#0 and the scan code of an extended key) and the
/// procedure run from inside a key wait when the sysop presses it on the local keyboard.
struct HotKey {
  std::string key;
  void (*procedure)() = nullptr;
};

inline constexpr int kStatusPages = 9;

/// The sysop's status panel: pages 1-9, two lines of at most 78 characters each.
struct StatusPanelState {
  bool StatusLineOn = false;
  std::array<std::array<std::string, 2>, kStatusPages> StatusPages;
  int StatusPage = 1;
  bool LocalMirrorOn = true;  // Alt-D
};

/// What the door installs for the toolkit to call.
struct ToolkitHooks {
  void (*ExitHook)() = nullptr;
  void (*LowTimeHook)() = nullptr;
  std::array<HotKey, 10> HotKeyTable;
  bool HotKeysOn = false;
};

/// The toolkit's state: what it took from the drop files, its switches, the status panel
/// and the door's hooks.
struct ToolkitState {
  // Start-up.
  std::string HomeDir;                 // directory of the program, as found (ends in "/")
  bool HomeDirNamed = false;           // VARORA_DIR named it
  std::string NodeText = "001";        // node as used in file names (DEBUG<n>.LOG, RAXIT<n>.*)
  std::string DoorName;                // the door's name and version, for status page 1
  std::string ErrorFilePrefix;         // "VARRA"
  std::string ErrorFileExt;            // "ERR"
  std::vector<std::string> Arguments;  // argv[1..]

  // From the drop files (GetDorinfo).
  std::string BbsName;
  std::string SysopName;  // "Sysop" when the drop file is DOOR.SYS
  std::string UserName;   // at most 35 characters
  std::string UserFirstName;
  std::string UserLocation;
  int Port = 0;  // 0: a local call
  long Baud = 0;
  bool LocalMode = true;
  bool Ansi = false;
  int DropMinutes = 5;  // minutes left when the run started
  int DropSecurity = 0;
  DropFileKind DropKind = DropFileKind::kDorinfo;
  std::string DropFilePath;      // the drop file read
  std::string DropFileFault;     // why it cannot be used, for exit code 4 (empty: missing)
  std::string UserRecordNumber;  // the board's number for the caller, when it gives one
  int DropSocket = -1;           // DOOR32.SYS: the handle of a telnet call (comm type 2)
  std::string DropSubDate;       // DOOR.SYS: the expiry date of line 25, as it stands
  // What this call's redemptions put into MODUSER.DAT so far.
  std::int64_t CreditsWrittenBack = 0;
  std::uint32_t FlagsWrittenBack = 0;
  ExitInfoRecord ExitInfo;   // the caller record, RemoteAccess 2.00 layout
  std::string ExitInfoPath;  // where GetDorinfo found EXITINFO.BBS
  BoardType Board = BoardType::kUnknown;
  bool ExitInfoConverted = false;  // ConvertExitInfo converted at start

  // Switches.
  bool ExitInfoSwitch = false;                // GetDorinfo loads EXITINFO.BBS
  bool DoorSysSwitch = false;                 // /D: read DOOR.SYS
  std::optional<std::string> DropFileSwitch;  // /D:<path>: the drop file, as written
  bool MultiNodeSwitch = false;               // /M: online messages in NODE<n>.RA (with /C)
  bool OnlineMessageCheck = false;            // /C
  bool BufferedOutput = false;                // /B or OUTBUFF=ON
  bool DebugLogOn = false;                    // /Z (VARORA_DEBUG=ON during start-up)
  bool RaxitCheck = false;
  std::string SemaphorePath;  // RASEM, or configuration line 20
  bool KeepPortOpen = false;
  int InactivityMinutes = 5;
  int PageLength = 24;  // lines per screen page for display files

  // Message base.
  bool MessageBaseLockTimedOut = false;  // a post of this call waited out the base's lock

  StatusPanelState Panel;
  ToolkitHooks Hooks;
};

inline ToolkitState Toolkit;

// --- Start-up and the exit procedure ------------------------------------------------------

/// The toolkit's own start-up: home directory, node text "001", environment variables,
/// defaults, signals, the local console. Runs before anything of the door.
void ToolkitStartUp(int argc, char** argv);
/// Toolkit as a fresh run has it, before start-up; start-up begins with it, and tests start
/// from it.
void ResetToolkit();
/// Run by RunToEnd once the run has ended (start-up installs it): restores what the toolkit
/// changed, sets local colour 7 on 0 and calls ExitHook.
void ToolkitExitProcedure();
/// Brings EXITINFO.BBS to the RemoteAccess 2.00 layout at start, and back at the end.
void ConvertExitInfo(ConvertDirection direction);
/// Reads the drop file (the one /D:<path> names, else DORINFO1.DEF, or DOOR.SYS under /D)
/// and EXITINFO.BBS from dir (empty: the node directory). Ends the run with 4 when the drop
/// file is missing or cannot be used, 5 when a DORINFO call's EXITINFO.BBS is missing.
void GetDorinfo(std::string_view node, std::string_view dir);
/// Opens the caller's line as VARORA_LINE names it; false when it cannot be opened.
bool OpenComm();
/// Minutes left in the call, counted from the start of the run.
int MinutesLeft();
/// The toolkit's debug log DEBUG<node>.LOG, when DebugLogOn.
void DebugLog(std::string_view text);

// --- Caller output -----------------------------------------------------------------------
// Everything goes to the caller's line and to the local console; colours are sent as ANSI
// sequences to ANSI callers only.

void DoorWrite(int background, int foreground, Blink blink, std::string_view text);
void DoorWriteLn(int background, int foreground, Blink blink, std::string_view text);
/// To the local console only.
void DoorWriteLocal(int background, int foreground, Blink blink, std::string_view text);
void DoorWriteLocalLn(int background, int foreground, Blink blink, std::string_view text);
/// Writes text as it stands to standard error, for the board's own log: what the door's
/// logs cannot take.
void WriteStandardError(std::string_view text);
void DoorNewLine();
void DoorClearScreen();
/// Backspace, the erase text, backspace again, on both screens.
void DoorBackspace(std::string_view erase);
/// Moves the caller's cursor (ANSI callers only) and the local one.
void DoorGotoXY(int column, int row);
/// Moves the local console's cursor only.
void LocalGotoXY(int column, int row);
/// The local console's cursor row (1-25).
int LocalCursorRow();
/// Sleeps; output keeps flowing, nothing else is checked.
void Delay(int milliseconds);
/// Sleeps up to milliseconds, for a wait that takes no key, watching the call as a key
/// wait does: a hang-up signal or a lost carrier ends the run as a lost carrier (1).
void WatchedPause(int milliseconds);

// --- Caller input ------------------------------------------------------------------------
// Every key wait runs the supervision (carrier, time left, inactivity, semaphore, online
// messages) and the hot keys.

DoorKey DoorGetKey();
/// A line of at most max_length characters; mask non-empty echoes the mask instead.
std::string DoorInput(std::string_view mask, InputType type, int max_length);
/// True for Y, false for N; the prompt in its colour, on background 0.
bool DoorYesNo(int foreground, std::string_view prompt);
/// Shows the prompt in its colour, waits for one key and erases the prompt again.
void DoorPause(int foreground, std::string_view prompt);

// --- Status panel ------------------------------------------------------------------------

void SetStatusPage(int page, std::string_view line1, std::string_view line2);
/// Redraws local rows 24-25 (or clears them when StatusLineOn is off).
void UpdateStatusLine();
/// Scrolls the local screen so rows 24-25 stay with the panel.
void KeepStatusLine();

// --- Caller record -----------------------------------------------------------------------

/// Re-reads record 0 of EXITINFO.BBS into Toolkit.ExitInfo (ShowFile does this).
void ReadExitInfo();
/// Writes Toolkit.ExitInfo over record 0 at Toolkit.ExitInfoPath in one write, flushed to
/// the disk.
void WriteExitInfo();

// --- Display files -----------------------------------------------------------------------

/// name.ANS for an ANSI caller when present, else name.ASC, with the display-file codes;
/// a missing file is reported to the caller.
void ShowFile(int foreground, int pause_type, int pause_foreground, std::string_view name,
              std::string_view dir);

// --- Hudson message base -----------------------------------------------------------------

struct MessageHeader {
  std::uint16_t ReplyTo = 0;
  std::uint16_t SeeAlso = 0;
  std::uint16_t DestNet = 0;
  std::uint16_t DestNode = 0;
  std::uint16_t OrigNet = 0;
  std::uint16_t OrigNode = 0;
  std::uint8_t DestZone = 0;
  std::uint8_t OrigZone = 0;
  std::uint16_t Cost = 0;
  std::uint8_t MsgAttr = 0;
  std::uint8_t NetAttr = 0;
  std::uint8_t Board = 0;
  std::string PostTime;  // "HH:MM"
  std::string PostDate;  // "MM-DD-YY"
  std::string WhoTo;
  std::string WhoFrom;
  std::string Subject;
};

/// Appends one message (the toolkit's PID line, then the lines, each ending in CR) to the
/// Hudson base in dir. 0 on success, 1-7 for a failure.
int PostMsg(const MessageHeader& header, const std::vector<std::string>& lines,
            std::string_view dir);

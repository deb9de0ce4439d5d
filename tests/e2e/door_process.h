#pragma once
// Runs the real program as a board would: a scratch door directory holding a copy of the
// program, a scratch current directory holding the drop files, the caller on standard
// input and output (VARORA_LINE unset), no controlling terminal. The program is the tests'
// build (the release program with the fault injection of VARORA_FAULT and the timings of
// VARORA_TIMINGS), run without the fixed pauses unless a test sets VARORA_TIMINGS itself.

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "toolkit/board/exitinfo_record.h"

struct ScriptStep {
  std::string wait_for;  // text the caller's screen must show first (empty: at once)
  std::string send;      // then these keys
  int signal = 0;        // then this signal to the door (0: none)
  std::function<void()> action = nullptr;  // run first, when the text has shown
};

enum class InputEnd {
  kKeepOpenUntilExit,  // the caller stays on the line until the door exits
  kHangUp,             // the caller hangs up after the last step (end of input)
};

struct RunOptions {
  InputEnd input_end = InputEnd::kKeepOpenUntilExit;
  std::map<std::string, std::string> env;  // added to (or, with an empty value, removed from)
  std::chrono::seconds timeout{60};
  std::string current_dir;  // empty: the scratch node directory
  // A connected socket the door inherits as descriptor 3, as boards hand one over, and
  // whether the caller sits at its far end (the script then runs there, not on standard I/O).
  bool socket_on_3 = false;
  bool caller_on_socket = false;
  // The door run through this command and its options (setpriv ... --), as another user.
  std::vector<std::string> run_as;
  int umask = -1;            // the door's umask (-1: this process's)
  std::string error_output;  // file that takes the door's standard error (empty: none)
};

struct RunResult {
  int exit_code = -1;  // -1 when killed by a signal or timed out
  int signal = 0;
  bool timed_out = false;
  std::string screen;           // everything the door wrote to standard output
  std::string socket_received;  // everything that arrived at the far end of descriptor 3
};

class ScratchDoor {
 public:
  ScratchDoor();
  ScratchDoor(const ScratchDoor&) = delete;
  ScratchDoor& operator=(const ScratchDoor&) = delete;

  /// The release program in place of the tests' build: the door with its real timings.
  void UseReleaseProgram() const;

  const std::string& door_dir() const { return door_dir_; }  // ends in "/"
  const std::string& node_dir() const { return node_dir_; }  // ends in "/"

  void WriteDoorFile(const std::string& name, const std::string& contents) const;
  void WriteNodeFile(const std::string& name, const std::string& contents) const;
  std::string ReadDoorFile(const std::string& name) const;
  std::string ReadNodeFile(const std::string& name) const;
  bool DoorFileExists(const std::string& name) const;
  bool NodeFileExists(const std::string& name) const;

  /// The usual set-up of a remote call: DORINFO1.DEF on COM1, EXITINFO.BBS from record,
  /// VARORA.CFG with the example settings (message base off) and empty active lists.
  void SetUpCall(const ExitInfoRecord& record) const;

  RunResult Run(const std::vector<std::string>& args, const std::vector<ScriptStep>& script,
                const RunOptions& options = {}) const;

 private:
  ScratchDir root_;
  std::string door_dir_;
  std::string node_dir_;
};

/// DORINFO1.DEF text (CR LF lines) for a caller on the port (0: a local call).
std::string DorinfoText(const std::string& caller_first, const std::string& caller_last,
                        int port = 1, int minutes = 60, bool ansi = true,
                        const std::string& sysop_first = "Sam",
                        const std::string& sysop_last = "Sysop");
/// A 2363-byte record for the caller "Pat Caller" with distinct values in the fields.
ExitInfoRecord SampleRecord();
/// The example VARORA.CFG, its message-base lines given (CR LF lines).
std::string ExampleConfig(const std::string& msg_base = "", const std::string& board = "0",
                          const std::string& menu_mode = "3");
/// The tests' build without its pauses (the limits as the program has them).
inline constexpr char kNoPauses[] = "pauses=0";
/// The environment a board gives the door: this process's, without the door's and the
/// boards' own variables, RA set (a RemoteAccess board), VARORA_TIMINGS=kNoPauses; then
/// extra, where an empty value removes a variable.
std::vector<std::string> DoorEnvironment(const std::map<std::string, std::string>& extra);
/// Pointers to the texts, ended by a null pointer, as execve takes them.
std::vector<char*> ExecVector(std::vector<std::string>& texts);
/// The screen text with ANSI sequences removed.
std::string StripAnsi(const std::string& screen);
/// The lines of a CR LF text file.
std::vector<std::string> SplitLines(const std::string& text);
/// Bytes of a record as a string, for writing a file.
std::string RecordBytes(const ExitInfoRecord& record);

#pragma once
// The Hudson message base writer behind PostMsg: MSGINFO.BBS, MSGIDX.BBS, MSGTOIDX.BBS,
// MSGHDR.BBS and MSGTXT.BBS in one directory, appended to the way QuickBBS and
// RemoteAccess tools append, under their lock on MSGINFO.BBS.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MessageHeader {
  std::uint16_t reply_to = 0;
  std::uint16_t see_also = 0;
  std::uint16_t dest_net = 0;
  std::uint16_t dest_node = 0;
  std::uint16_t orig_net = 0;
  std::uint16_t orig_node = 0;
  std::uint8_t dest_zone = 0;
  std::uint8_t orig_zone = 0;
  std::uint16_t cost = 0;
  std::uint8_t msg_attr = 0;
  std::uint8_t net_attr = 0;
  std::uint8_t board = 0;
  std::string post_time;  // "HH:MM"
  std::string post_date;  // "MM-DD-YY"
  std::string who_to;
  std::string who_from;
  std::string subject;
};

/// Appends one message (the toolkit's PID line, then the lines, each ending in CR) to the
/// Hudson base in dir. 0 on success, 1-7 for a failure.
int PostMsg(const MessageHeader& header, const std::vector<std::string>& lines,
            std::string_view dir);

/// PostMsg's result codes. After any failure the base is as it was before the call.
enum HudsonResult : int {
  kPosted = 0,
  kPostingOff = 1,      // posting is off for this board: not a RemoteAccess or QuickBBS
                        // board, or its RA or QUICK variable is unset
  kBaseMissing = 2,     // the directory or one of the five files does not exist
  kInfoDamaged = 3,     // MSGINFO.BBS is shorter than its record or its counts contradict
  kIndexMismatch = 4,   // MSGHDR, MSGIDX and MSGTOIDX hold different numbers of whole
                        // records, or fewer than MSGINFO.BBS counts
  kBaseLocked = 5,      // another program held the base's lock longer than the wait
  kInputOutput = 6,     // a file exists but cannot be opened, read or written
  kMessageRefused = 7,  // the base cannot take it: the board is not 1-200 (after taking
                        // its low 8 bits), no message number or text block is left
};

/// The text as stored: Ctrl-A "PID: VaroRA 2.01" CR, then each line and CR.
std::string HudsonMessageText(const std::vector<std::string>& lines);

/// Appends one message to the base in dir, waiting at most lock_wait for the lock.
/// Does not check whether posting is on for the board (PostMsg does).
HudsonResult AppendHudsonMessage(const MessageHeader& header, const std::vector<std::string>& lines,
                                 std::string_view dir, std::chrono::milliseconds lock_wait);

/// What an append would find in the base in dir, read under a reader's lock and changing
/// nothing: the same tests the writer makes before it appends.
struct HudsonBaseState {
  HudsonResult result = kPosted;  // kPosted: an append can go ahead
  std::uint16_t messages = 0;     // as MSGINFO.BBS counts them
  std::uint16_t on_board = 0;     // on the board asked about (its low 8 bits)
  bool torn_append = false;       // an interrupted append's records, cut off by the next one
};
HudsonBaseState InspectHudsonBase(std::string_view dir, int board,
                                  std::chrono::milliseconds lock_wait);

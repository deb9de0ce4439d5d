#pragma once
// A reader of a Hudson message base written from the published layouts, independent of
// the door's writer, for checking what the door posted.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/run/version.h"

/// The kludge line that begins the text of every message the door posts.
inline const std::string kPidLine = "\x01PID: VaroRA " + std::string(kVersionText) + "\r";

struct HudsonInfoRecord {
  std::uint16_t low = 0;
  std::uint16_t high = 0;
  std::uint16_t total = 0;
  std::array<std::uint16_t, 200> on_board{};  // [0] is board 1
};

struct HudsonHeaderRecord {
  std::uint16_t number = 0;
  std::uint16_t prev_reply = 0;
  std::uint16_t next_reply = 0;
  std::uint16_t times_read = 0;
  std::uint16_t start_block = 0;
  std::uint16_t num_blocks = 0;
  std::uint16_t dest_net = 0, dest_node = 0, orig_net = 0, orig_node = 0;
  std::uint8_t dest_zone = 0, orig_zone = 0;
  std::uint16_t cost = 0;
  std::uint8_t msg_attr = 0, net_attr = 0, board = 0;
  std::string post_time, post_date, who_to, who_from, subject;
};

struct HudsonMessageRecord {
  HudsonHeaderRecord header;
  std::uint16_t index_number = 0;  // MSGIDX.BBS
  std::uint8_t index_board = 0;
  std::string to_index;  // MSGTOIDX.BBS
  std::string text;      // the text blocks joined
};

struct HudsonBaseContents {
  HudsonInfoRecord info;
  std::vector<HudsonMessageRecord> messages;
  /// Empty when the files agree with the layouts: whole records, parallel indexes, text
  /// blocks inside MSGTXT.BBS with zeros behind each block's text.
  std::string problem;
};

HudsonBaseContents ReadHudsonBase(const std::string& dir);

/// The five files of an empty base (MSGINFO.BBS all zeros) in dir.
void CreateEmptyHudsonBase(const std::string& dir);
/// MSGINFO.BBS bytes for these counts.
std::string HudsonInfoBytes(const HudsonInfoRecord& info);

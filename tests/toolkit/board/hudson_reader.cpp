/*
 * Reads the five files of a Hudson message base into plain records, and writes an empty base.
 * ReadHudsonBase loads the files whole and checks their sizes before walking the records with
 * Cursor, which does no bounds checks of its own and relies on that. Wrong sizes or blocks past
 * the text end the read; lesser problems are noted while it goes on, a later one replacing an
 * earlier. The directory is joined straight to the file names, so it must end in a separator.
 */
#include "tests/toolkit/board/hudson_reader.h"

#include <fstream>
#include <sstream>

namespace {

// A file that can't be opened gives an empty string, so a missing MSGINFO.BBS is reported as 0
// bytes.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

struct Cursor {
  const std::string& bytes;
  std::size_t at;
  std::uint8_t Byte() { return static_cast<std::uint8_t>(bytes[at++]); }
  std::uint16_t Word() {
    // The low byte needs its own statement because the operands of | have no fixed order; bytes 34
    // 12 (hex) give 0x1234.
    std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | Byte() << 8);
  }
  // String[max]; sets bad when the length byte is too big.
  std::string Text(std::size_t max, bool& bad) {
    std::size_t length = Byte();
    if (length > max) bad = true;
    std::string text = bytes.substr(at, std::min(length, max));
    // The field takes its full size however short the text: a two-letter String[35] still moves
    // the cursor 36 bytes, length byte included.
    at += max;
    return text;
  }
};

}  // namespace

HudsonBaseContents ReadHudsonBase(const std::string& dir) {
  HudsonBaseContents base;
  std::string info = Slurp(dir + "MSGINFO.BBS");
  std::string index = Slurp(dir + "MSGIDX.BBS");
  std::string to_index = Slurp(dir + "MSGTOIDX.BBS");
  std::string headers = Slurp(dir + "MSGHDR.BBS");
  std::string text = Slurp(dir + "MSGTXT.BBS");
  // 3 words and 200 board counts make 203 words, or 406 bytes.
  if (info.size() != 406) {
    base.problem = "MSGINFO.BBS is " + std::to_string(info.size()) + " bytes";
    return base;
  }
  Cursor c{info, 0};
  base.info.low = c.Word();
  base.info.high = c.Word();
  base.info.total = c.Word();
  for (std::uint16_t& count : base.info.on_board)
    count = c.Word();

  // 187 is 27 bytes of numbers plus strings of 6, 9, 36, 36 and 73 bytes, each counted with its
  // length byte.
  std::size_t records = headers.size() / 187;
  if (headers.size() % 187 || index.size() != records * 3 || to_index.size() != records * 36) {
    base.problem = "MSGHDR, MSGIDX and MSGTOIDX are not parallel";
    return base;
  }
  if (text.size() % 256) base.problem = "MSGTXT.BBS is not whole blocks";
  for (std::size_t r = 0; r < records; ++r) {
    HudsonMessageRecord m;
    bool bad = false;
    Cursor h{headers, r * 187};
    HudsonHeaderRecord& hd = m.header;
    hd.number = h.Word();
    hd.prev_reply = h.Word();
    hd.next_reply = h.Word();
    hd.times_read = h.Word();
    hd.start_block = h.Word();
    hd.num_blocks = h.Word();
    hd.dest_net = h.Word();
    hd.dest_node = h.Word();
    hd.orig_net = h.Word();
    hd.orig_node = h.Word();
    hd.dest_zone = h.Byte();
    hd.orig_zone = h.Byte();
    hd.cost = h.Word();
    hd.msg_attr = h.Byte();
    hd.net_attr = h.Byte();
    hd.board = h.Byte();
    hd.post_time = h.Text(5, bad);
    hd.post_date = h.Text(8, bad);
    hd.who_to = h.Text(35, bad);
    hd.who_from = h.Text(35, bad);
    hd.subject = h.Text(72, bad);
    Cursor i{index, r * 3};
    m.index_number = i.Word();
    m.index_board = i.Byte();
    Cursor t{to_index, r * 36};
    m.to_index = t.Text(35, bad);
    // Start block 2 with 3 blocks needs 1280 bytes of text.
    if ((hd.start_block + hd.num_blocks) * std::size_t{256} > text.size()) {
      base.problem = "message " + std::to_string(hd.number) + " has blocks past MSGTXT.BBS";
      return base;
    }
    for (std::size_t b = hd.start_block; b < std::size_t{hd.start_block} + hd.num_blocks; ++b) {
      Cursor block{text, b * 256};
      // At most 255, so a block's text can't run into the next block.
      std::size_t length = block.Byte();
      m.text += text.substr(b * 256 + 1, length);
      // With b = 1 and length 10 the search starts at 267, and a hit below 512 lies in this
      // block's padding. A later hit belongs to another block, and npos is larger than both.
      if (text.find_first_not_of('\0', b * 256 + 1 + length) < (b + 1) * 256)
        base.problem = "block " + std::to_string(b) + " is not padded with zeros";
    }
    if (bad) base.problem = "a text field is longer than its size";
    base.messages.push_back(std::move(m));
  }
  return base;
}

std::string HudsonInfoBytes(const HudsonInfoRecord& info) {
  // Must keep the word order in which ReadHudsonBase takes them, low byte first.
  std::string bytes;
  auto word = [&](std::uint16_t v) {
    bytes += static_cast<char>(v & 0xFF);
    bytes += static_cast<char>(v >> 8);
  };
  word(info.low);
  word(info.high);
  word(info.total);
  for (std::uint16_t count : info.on_board)
    word(count);
  return bytes;
}

void CreateEmptyHudsonBase(const std::string& dir) {
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir + name, std::ios::binary | std::ios::trunc) << bytes;
  };
  write("MSGINFO.BBS", HudsonInfoBytes({}));
  for (const char* name : {"MSGIDX.BBS", "MSGTOIDX.BBS", "MSGHDR.BBS", "MSGTXT.BBS"})
    write(name, "");
}

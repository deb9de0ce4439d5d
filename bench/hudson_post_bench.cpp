// Posting into a Hudson base that already holds 30,000 messages must cost no more than 1.2
// times posting into an empty one: the writer appends and updates MSGINFO.BBS in place and
// never reads or rewrites the whole base. Prints the figures; exits 1 when the target is
// missed.
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "toolkit/board/hudson_base.h"
#include "toolkit/run/run_timings.h"
#include "toolkit/run/version.h"

namespace {

// Message numbers and text block positions are stored as 16-bit words. At two blocks a message,
// 30000 messages put the last one at block 59998; a count above 32768 would wrap these positions.
constexpr int kHeldMessages = 30000;
constexpr int kPostsPerRound = 100;
// Odd, so that Median returns a true middle value: the fourth of seven sorted figures.
constexpr int kRounds = 7;
constexpr double kAllowedRatio = 1.2;

// Stores the low byte first and keeps only the lowest 16 bits: 30000 is 0x7530 and goes in as
// 0x30, 0x75. Both at and at + 1 must lie inside bytes.
void PutWord(std::string& bytes, std::size_t at, unsigned value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// The stream is a temporary, so it is flushed and closed before the function returns and the file
// can be opened again at once.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A base of count messages of two text blocks each on board 1.
void MakeBase(const std::string& dir, int count) {
  // Clears out what an earlier round posted, so each round starts from exactly count messages.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string info(406, '\0');
  // Messages are numbered from 1, so the lowest number is 1, or 0 when the base is empty. The
  // highest number, the total and the total of board 1 all equal count.
  PutWord(info, 0, count ? 1 : 0);
  PutWord(info, 2, count);
  PutWord(info, 4, count);
  PutWord(info, 6, count);
  // Each file is sized in full beforehand, so the loop only fills in bytes. With a count of 0 the
  // four strings are empty and the files are created with no content.
  std::string headers(187 * static_cast<std::size_t>(count), '\0');
  std::string index(3 * static_cast<std::size_t>(count), '\0');
  std::string to_index(36 * static_cast<std::size_t>(count), '\0');
  std::string text(512 * static_cast<std::size_t>(count), '\0');
  for (int m = 0; m < count; ++m) {
    std::size_t h = 187 * static_cast<std::size_t>(m);
    PutWord(headers, h, m + 1);
    // Message m starts at text block 2 * m: the second message (m = 1) has its header at byte 187,
    // number 2, and its text at block 2, which is byte 512 of the text file.
    PutWord(headers, h + 8, 2 * m);
    PutWord(headers, h + 10, 2);
    headers[h + 26] = 1;
    PutWord(index, 3 * static_cast<std::size_t>(m), m + 1);
    index[3 * static_cast<std::size_t>(m) + 2] = 1;
    // Each 256-byte block begins with its length. The first block is full at 255 and the second
    // holds 10, so every message has 265 bytes of text.
    text[512 * static_cast<std::size_t>(m)] = static_cast<char>(255);
    text[512 * static_cast<std::size_t>(m) + 256] = 10;
  }
  WriteFile(dir + "MSGINFO.BBS", info);
  WriteFile(dir + "MSGHDR.BBS", headers);
  WriteFile(dir + "MSGIDX.BBS", index);
  WriteFile(dir + "MSGTOIDX.BBS", to_index);
  WriteFile(dir + "MSGTXT.BBS", text);
}

// Counts the processor time of the whole process, in user and system mode, so time spent waiting
// for the disk does not show here.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The monotonic clock is not moved by changes to the system's date, so differences of two readings
// hold.
double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Seconds for one message, averaged over a round.
struct Cost {
  double cpu;
  double wall;
};

// Posts the same message kPostsPerRound times and returns the average cost. The base grows
// meanwhile: the empty one ends the round with 100 messages, the full one with 30100.
Cost PostRound(const std::string& dir) {
  MessageHeader header;
  header.msg_attr = 8;
  header.board = 44;
  header.post_time = "21:05";
  header.post_date = "03-14-95";
  header.who_to = "Sam Sysop";
  header.who_from = "VaroRA";
  header.subject = "VARO Activity";
  std::vector<std::string> lines = {" ",
                                    "For your information:",
                                    " ",
                                    "Pat Caller was validated on 03-14-95",
                                    "by VaroRA using SID #1234567",
                                    " ",
                                    "--- " + kDoorTitle,
                                    "  "};
  // The clocks are read after the header and lines are built, so only the posting is measured.
  double cpu = CpuSeconds(), wall = WallSeconds();
  for (int i = 0; i < kPostsPerRound; ++i) {
    if (AppendHudsonMessage(header, lines, dir, kProgramTimings.message_base_lock_wait) !=
        kPosted) {
      std::fprintf(stderr, "posting into %s failed\n", dir.c_str());
      // Status 2 keeps a failed posting apart from a missed target, which exits 1. The bench
      // directories are left behind in this case.
      std::exit(2);
    }
  }
  return {(CpuSeconds() - cpu) / kPostsPerRound, (WallSeconds() - wall) / kPostsPerRound};
}

// Takes a copy, so sorting leaves the caller's figures in round order. The vector must not be
// empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // The final slashes matter: MakeBase joins directory and file name without adding one.
  std::string root = (argc > 1 ? std::string(argv[1]) : std::string("/tmp")) + "/hudson-bench/";
  std::string empty = root + "empty/", full = root + "full/";
  std::vector<double> empty_cpu, full_cpu, empty_wall, full_wall;
  // Rounds alternate so that a busy moment of the machine hits both alike.
  for (int round = 0; round < kRounds; ++round) {
    MakeBase(empty, 0);
    MakeBase(full, kHeldMessages);
    ::sync();  // the new base's own writing is not the posting's cost
    Cost e = PostRound(empty);
    Cost f = PostRound(full);
    empty_cpu.push_back(e.cpu);
    full_cpu.push_back(f.cpu);
    empty_wall.push_back(e.wall);
    full_wall.push_back(f.wall);
  }
  std::filesystem::remove_all(root);
  // Only CPU time decides the result; the wall ratio is just printed. Medians of 50 us and 58 us
  // give 1.16 and pass, 50 us and 62 us give 1.24 and fail.
  double ratio = Median(full_cpu) / Median(empty_cpu);
  std::printf("post into an empty base:     %8.1f us CPU, %8.1f us wall per message\n",
              Median(empty_cpu) * 1e6, Median(empty_wall) * 1e6);
  std::printf("post into %d messages:    %8.1f us CPU, %8.1f us wall per message\n", kHeldMessages,
              Median(full_cpu) * 1e6, Median(full_wall) * 1e6);
  std::printf("CPU ratio %.2f (target <= %.1f), wall ratio %.2f\n", ratio, kAllowedRatio,
              Median(full_wall) / Median(empty_wall));
  return ratio <= kAllowedRatio ? 0 : 1;
}

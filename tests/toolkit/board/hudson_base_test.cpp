/*
 * Checks AppendHudsonMessage, which adds a message to a base made of five files that must agree
 * with one another. Tests create an empty base, post through the fixture and read the result back
 * with ReadHudsonBase, or damage, lock or fill the base first and compare snapshots of its files.
 * The failure tests hold it to one rule: a post that does not succeed leaves the files as they
 * were. Leftovers of an earlier append cut short are removed by the next post.
 */
#include "toolkit/board/hudson_base.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "tests/fresh_run.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/start_up_values.h"
#include "tests/toolkit/board/hudson_reader.h"

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kShortWait{300};
const char* const kBaseFiles[] = {"MSGINFO.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGHDR.BBS",
                                  "MSGTXT.BBS"};

// A message that posts to a board such as 1, while 0 and 201 are refused; tests change the fields
// they are about.
MessageHeader Header(std::uint8_t board, std::string who_to = "PAT CALLER") {
  MessageHeader h;
  h.msg_attr = 64;
  h.board = board;
  h.post_time = "21:05";
  h.post_date = "03-14-95";
  h.who_to = std::move(who_to);
  h.who_from = "Sam Sysop";
  h.subject = "VARO";
  return h;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class HudsonBaseTest : public FreshRunTest {
 protected:
  void SetUp() override {
    FreshRunTest::SetUp();
    CreateEmptyHudsonBase(dir_.path());
  }

  HudsonResult Post(const MessageHeader& header, const std::vector<std::string>& lines = {"Hi"},
                    std::chrono::milliseconds wait = kShortWait) {
    return AppendHudsonMessage(header, lines, dir_.path(), wait);
  }

  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      // One case turns MSGHDR.BBS into a directory, which has no bytes to read.
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      files[entry.path().filename()] = bytes.str();
    }
    return files;
  }

  ScratchDir dir_;
};

// Names of the files that differ between two snapshots.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
  // Takes in files that were added, altered or removed, so an empty list means nothing was
  // touched.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : after) {
    auto old = before.find(name);
    if (old == before.end() || old->second != bytes) names.push_back(name);
  }
  for (const auto& [name, bytes] : before)
    if (!after.count(name)) names.push_back(name);
  return names;
}

TEST_F(HudsonBaseTest, PostedMessagesReadBackFieldByField) {
  MessageHeader thanks = Header(44);
  thanks.reply_to = 3;
  thanks.see_also = 4;
  thanks.dest_net = 5;
  thanks.dest_node = 6;
  thanks.orig_net = 7;
  thanks.orig_node = 8;
  thanks.dest_zone = 9;
  thanks.orig_zone = 10;
  thanks.cost = 11;
  thanks.net_attr = 12;
  // 40 and, below, 80 characters are more than the fields hold; 35 and 72 come back.
  MessageHeader report = Header(44, std::string(40, 'N'));
  report.msg_attr = 8;
  report.who_from = "VaroRA";
  report.subject = std::string(80, 'S');
  std::vector<std::string> long_text(12, std::string(60, 'x'));
  MessageHeader other = Header(3);

  ASSERT_EQ(Post(thanks, {" ", "Thanks Pat, for your VARO contribution."}), kPosted);
  ASSERT_EQ(Post(report, long_text), kPosted);
  ASSERT_EQ(Post(other, {}), kPosted);

  HudsonBaseContents base = ReadHudsonBase(dir_.path());
  ASSERT_EQ(base.problem, "");
  EXPECT_EQ(base.info.low, 1);
  EXPECT_EQ(base.info.high, 3);
  EXPECT_EQ(base.info.total, 3);
  // Boards count from 1 and the counters from 0, so board 44 is on_board[43].
  for (int b = 1; b <= 200; ++b)
    EXPECT_EQ(base.info.on_board[b - 1], b == 44 ? 2 : b == 3 ? 1 : 0) << "board " << b;
  ASSERT_EQ(base.messages.size(), 3u);

  const HudsonHeaderRecord& h = base.messages[0].header;
  EXPECT_EQ(h.number, 1);
  EXPECT_EQ(h.prev_reply, 3);
  EXPECT_EQ(h.next_reply, 4);
  EXPECT_EQ(h.times_read, 0);
  EXPECT_EQ(h.start_block, 0);
  EXPECT_EQ(h.num_blocks, 1);
  EXPECT_EQ(h.dest_net, 5);
  EXPECT_EQ(h.dest_node, 6);
  EXPECT_EQ(h.orig_net, 7);
  EXPECT_EQ(h.orig_node, 8);
  EXPECT_EQ(h.dest_zone, 9);
  EXPECT_EQ(h.orig_zone, 10);
  EXPECT_EQ(h.cost, 11);
  EXPECT_EQ(h.msg_attr, 64);
  EXPECT_EQ(h.net_attr, 12);
  EXPECT_EQ(h.board, 44);
  EXPECT_EQ(h.post_time, "21:05");
  EXPECT_EQ(h.post_date, "03-14-95");
  EXPECT_EQ(h.who_to, "PAT CALLER");
  EXPECT_EQ(h.who_from, "Sam Sysop");
  EXPECT_EQ(h.subject, "VARO");
  // The PID line comes first, and each line of the message is closed with a CR, the blank one
  // included.
  EXPECT_EQ(base.messages[0].text, kPidLine + " \rThanks Pat, for your VARO contribution.\r");
  EXPECT_EQ(base.messages[0].index_number, 1);
  EXPECT_EQ(base.messages[0].index_board, 44);
  EXPECT_EQ(base.messages[0].to_index, "PAT CALLER");

  // Texts longer than a field are cut to it; the text runs on across blocks.
  const HudsonMessageRecord& second = base.messages[1];
  EXPECT_EQ(second.header.number, 2);
  EXPECT_EQ(second.header.who_to, std::string(35, 'N'));
  EXPECT_EQ(second.to_index, std::string(35, 'N'));
  EXPECT_EQ(second.header.subject, std::string(72, 'S'));
  EXPECT_EQ(second.header.msg_attr, 8);
  EXPECT_EQ(second.header.start_block, 1);
  EXPECT_EQ(second.header.num_blocks, 3);  // 17 + 12 * 61 = 749 bytes
  std::string expected = kPidLine;
  for (const std::string& line : long_text)
    expected += line + "\r";
  EXPECT_EQ(second.text, expected);

  EXPECT_EQ(base.messages[2].header.number, 3);
  // Block 0 belongs to the first message and 1 to 3 to the second. Even a post without lines takes
  // a block, as the PID line is stored.
  EXPECT_EQ(base.messages[2].header.start_block, 4);
  EXPECT_EQ(base.messages[2].text, kPidLine);
  EXPECT_EQ(base.messages[2].index_board, 3);
}

TEST_F(HudsonBaseTest, TextFillsBlocksOf255Characters) {
  struct Case {
    std::size_t line_length;  // the text is the PID line, the line and CR
    std::uint16_t blocks;
  };
  // The PID line is 17 characters and the CR one, so a line of 237 fills a block to its 255. One
  // character more needs a second block, 255 more still fit in two, 510 in all, and 256 more need
  // a third.
  const std::size_t line = 255 - kPidLine.size() - 1;
  const Case cases[] = {{line, 1}, {line + 1, 2}, {line + 255, 2}, {line + 256, 3}};
  // The posts pile up in one base, so each start follows from the blocks used before: 0, 1, 3 and
  // 5, with 8 at the end.
  std::uint16_t next_block = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(Post(Header(1), {std::string(c.line_length, 'a')}), kPosted);
    HudsonBaseContents base = ReadHudsonBase(dir_.path());
    ASSERT_EQ(base.problem, "");
    const HudsonHeaderRecord& h = base.messages.back().header;
    EXPECT_EQ(h.num_blocks, c.blocks) << c.line_length;
    EXPECT_EQ(h.start_block, next_block) << c.line_length;
    next_block = static_cast<std::uint16_t>(next_block + c.blocks);
  }
  // On disk a block is 256 bytes, one more than the characters it holds, so 8 blocks make 2048.
  EXPECT_EQ(fs::file_size(dir_.path() + "MSGTXT.BBS"), next_block * 256u);
}

TEST_F(HudsonBaseTest, NumbersFollowTheHighestMessage) {
  struct Case {
    HudsonInfoRecord before;
    std::uint16_t number;
    std::uint16_t low_after;
  };
  // Numbering goes by the high mark and not by the count: one message is left, yet the next number
  // is 121.
  HudsonInfoRecord renumbered;  // messages 5-120 with all but one deleted
  renumbered.low = 5;
  renumbered.high = 120;
  renumbered.total = 1;
  renumbered.on_board[0] = 1;
  // With no message left there is no lowest one, so the new message's number becomes both low and
  // high.
  HudsonInfoRecord emptied;  // all deleted
  emptied.low = 0;
  emptied.high = 50;
  const Case cases[] = {{renumbered, 121, 5}, {emptied, 51, 51}};
  for (const Case& c : cases) {
    CreateEmptyHudsonBase(dir_.path());
    // A real message goes in first, so the index files are not empty when MSGINFO.BBS is replaced
    // by the case's.
    ASSERT_EQ(Post(Header(1)), kPosted);
    WriteBytes(dir_.path() + "MSGINFO.BBS", HudsonInfoBytes(c.before));
    ASSERT_EQ(Post(Header(1)), kPosted);
    HudsonBaseContents base = ReadHudsonBase(dir_.path());
    EXPECT_EQ(base.messages.back().header.number, c.number);
    EXPECT_EQ(base.messages.back().index_number, c.number);
    EXPECT_EQ(base.info.high, c.number);
    EXPECT_EQ(base.info.low, c.low_after);
    EXPECT_EQ(base.info.total, c.before.total + 1);
    EXPECT_EQ(base.info.on_board[0], c.before.on_board[0] + 1);
  }
}

TEST_F(HudsonBaseTest, FilesAreFoundWhateverTheirCase) {
  fs::rename(dir_.path() + "MSGHDR.BBS", dir_.path() + "msghdr.bbs");
  fs::rename(dir_.path() + "MSGINFO.BBS", dir_.path() + "MsgInfo.Bbs");
  ASSERT_EQ(Post(Header(1)), kPosted);
  // One header record is 187 bytes, so the post went into the file as it was spelled and made no
  // second one.
  EXPECT_EQ(fs::file_size(dir_.path() + "msghdr.bbs"), 187u);
  EXPECT_FALSE(fs::exists(dir_.path() + "MSGHDR.BBS"));
}

TEST_F(HudsonBaseTest, BadBasesAreRefusedAndLeftAsTheyWere) {
  struct Case {
    const char* what;
    std::function<void(const std::string& dir)> damage;
    std::uint8_t board;
    HudsonResult result;
  };
  auto info = [](std::uint16_t low, std::uint16_t high, std::uint16_t total) {
    HudsonInfoRecord i;
    i.low = low;
    i.high = high;
    i.total = total;
    return HudsonInfoBytes(i);
  };
  // A single record too many is what a cut-short append leaves, and the next post repairs it; the
  // mismatch cases are therefore off by two, or count messages the index does not hold. A high
  // mark of 65534 leaves no usable next number, and 65536 text blocks use up what a 16-bit block
  // number can reach.
  const Case cases[] = {
      {"board 0", [](const std::string&) {}, 0, kMessageRefused},
      {"board 201", [](const std::string&) {}, 201, kMessageRefused},
      {"MSGINFO.BBS missing", [](const std::string& d) { fs::remove(d + "MSGINFO.BBS"); }, 1,
       kBaseMissing},
      {"MSGIDX.BBS missing", [](const std::string& d) { fs::remove(d + "MSGIDX.BBS"); }, 1,
       kBaseMissing},
      {"MSGTOIDX.BBS missing", [](const std::string& d) { fs::remove(d + "MSGTOIDX.BBS"); }, 1,
       kBaseMissing},
      {"MSGHDR.BBS missing", [](const std::string& d) { fs::remove(d + "MSGHDR.BBS"); }, 1,
       kBaseMissing},
      {"MSGTXT.BBS missing", [](const std::string& d) { fs::remove(d + "MSGTXT.BBS"); }, 1,
       kBaseMissing},
      {"MSGINFO.BBS short",
       [](const std::string& d) { WriteBytes(d + "MSGINFO.BBS", std::string("\1\0\2\0", 4)); }, 1,
       kInfoDamaged},
      {"MSGINFO.BBS empty", [](const std::string& d) { WriteBytes(d + "MSGINFO.BBS", ""); }, 1,
       kInfoDamaged},
      {"low above high",
       [&](const std::string& d) { WriteBytes(d + "MSGINFO.BBS", info(9, 3, 1)); }, 1,
       kInfoDamaged},
      {"more messages counted than held",
       [&](const std::string& d) { WriteBytes(d + "MSGINFO.BBS", info(1, 2, 2)); }, 1,
       kIndexMismatch},
      {"MSGIDX.BBS two records short",
       [](const std::string& d) { WriteBytes(d + "MSGHDR.BBS", std::string(2 * 187, '\0')); }, 1,
       kIndexMismatch},
      {"MSGTOIDX.BBS two records long",
       [](const std::string& d) { WriteBytes(d + "MSGTOIDX.BBS", std::string(2 * 36, '\0')); }, 1,
       kIndexMismatch},
      {"no message number left",
       [&](const std::string& d) { WriteBytes(d + "MSGINFO.BBS", info(0, 65534, 0)); }, 1,
       kMessageRefused},
      {"no text block left",
       [](const std::string& d) { fs::resize_file(d + "MSGTXT.BBS", 65536u * 256u); }, 1,
       kMessageRefused},
      {"MSGHDR.BBS a directory",
       [](const std::string& d) {
         // The name is there, so the base is not missing, but it cannot be opened as a file.
         fs::remove(d + "MSGHDR.BBS");
         fs::create_directory(d + "MSGHDR.BBS");
       },
       1, kInputOutput},
      {"MSGTXT.BBS read-only",
       [](const std::string& d) { ::chmod((d + "MSGTXT.BBS").c_str(), 0444); }, 1, kInputOutput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Recreates the directory, since the case before may have left a directory or a read-only file
    // under a base name.
    fs::remove_all(dir_.path());
    fs::create_directory(dir_.path());
    CreateEmptyHudsonBase(dir_.path());
    c.damage(dir_.path());
    // Permissions do not stop root, so for root the post would not fail.
    if (std::string(c.what) == "MSGTXT.BBS read-only" && ::geteuid() == 0) continue;
    // Taken after the damage: a refusal must keep even a broken base as it is.
    auto before = Snapshot();
    EXPECT_EQ(Post(Header(c.board)), c.result);
    EXPECT_EQ(Changed(before, Snapshot()), std::vector<std::string>{});
  }
}

// What a writer killed in the middle of an append leaves: the message's header alone, its
// header and index entry, or all three records with MSGINFO.BBS not yet counting it; after
// a power cut (writes not flushed land in any order) any of them, and any may be torn, part
// of its record. The next append cuts them off and the base reads as before, plus the new
// message.
TEST_F(HudsonBaseTest, AppendCutShortIsCutOff) {
  struct Case {
    std::vector<std::string> whole;  // the files holding the cut-short message's record
    std::string torn;                // the file holding part of it
  };
  const Case cases[] = {
      {{"MSGHDR.BBS"}, ""},
      {{"MSGHDR.BBS", "MSGIDX.BBS"}, ""},
      {{"MSGHDR.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS"}, ""},
      {{}, "MSGHDR.BBS"},
      {{"MSGHDR.BBS"}, "MSGIDX.BBS"},
      {{"MSGHDR.BBS", "MSGIDX.BBS"}, "MSGTOIDX.BBS"},
      {{"MSGTOIDX.BBS"}, ""},
      {{"MSGIDX.BBS", "MSGTOIDX.BBS"}, ""},
      {{"MSGHDR.BBS", "MSGTOIDX.BBS"}, "MSGIDX.BBS"},
      {{"MSGTOIDX.BBS"}, "MSGHDR.BBS"},
  };
  for (const Case& c : cases) {
    std::string what = "left on";
    for (const std::string& name : c.whole)
      what += " " + name;
    SCOPED_TRACE(what + ", torn " + c.torn);
    fs::remove_all(dir_.path());
    fs::create_directory(dir_.path());
    CreateEmptyHudsonBase(dir_.path());
    ASSERT_EQ(Post(Header(1, "FIRST")), kPosted);
    auto whole = Snapshot();
    ASSERT_EQ(Post(Header(1, "CUT SHORT")), kPosted);
    auto after_second = Snapshot();
    // Mixes the files from before and after the second post. Those listed as whole get the later
    // contents, the torn one its earlier contents and two bytes more, fewer than the 3 of the
    // shortest record. MSGTXT.BBS keeps the later text, and MSGINFO.BBS, named by no case, the
    // earlier count.
    for (const char* name : kBaseFiles) {
      std::string bytes = whole[name];
      if (name == std::string("MSGTXT.BBS") ||
          std::find(c.whole.begin(), c.whole.end(), name) != c.whole.end())
        bytes = after_second[name];
      else if (name == c.torn)
        bytes += after_second[name].substr(bytes.size(), 2);
      WriteBytes(dir_.path() + name, bytes);
    }
    ASSERT_EQ(Post(Header(2, "NEXT")), kPosted);
    HudsonBaseContents base = ReadHudsonBase(dir_.path());
    EXPECT_EQ(base.problem, "");
    ASSERT_EQ(base.messages.size(), 2u);
    EXPECT_EQ(base.messages[0].header.who_to, "FIRST");
    EXPECT_EQ(base.messages[1].header.who_to, "NEXT");
    // Number 2 is given out again, because MSGINFO.BBS had not counted the lost message.
    EXPECT_EQ(base.messages[1].header.number, 2);
    EXPECT_EQ(base.messages[1].index_number, 2);
    EXPECT_EQ(base.info.total, 2);
    EXPECT_EQ(base.info.high, 2);
  }
}

TEST_F(HudsonBaseTest, MissingDirectory) {
  EXPECT_EQ(AppendHudsonMessage(Header(1), {"x"}, dir_.path() + "nowhere/", kShortWait),
            kBaseMissing);
  // A file where the directory should be counts as a missing base too.
  EXPECT_EQ(AppendHudsonMessage(Header(1), {"x"}, dir_.path() + "MSGINFO.BBS/", kShortWait),
            kBaseMissing);
}

// Holds the lock another program takes, in a child process, until told to let go.
class LockHolder {
 public:
  // Forks because a process lock does not conflict with the process that holds it, so it has to
  // belong to another one. The child writes to the ready pipe once it holds the lock, and the
  // parent waits for that byte, so a test cannot post too early.
  LockHolder(const std::string& path, int command, off_t byte) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(release_), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      int fd = ::open(path.c_str(), O_RDWR);
      // The braces zero the whole struct; an open-file-description lock demands an l_pid of 0.
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = byte;
      lock.l_len = 1;
      // Ends with _exit, so the child neither goes on with the tests nor runs exit handlers copied
      // from the parent.
      if (fd < 0 || ::fcntl(fd, command, &lock) != 0) ::_exit(1);
      char c = 1;
      (void)!::write(ready[1], &c, 1);
      (void)!::read(release_[0], &c, 1);
      ::_exit(0);
    }
    char c = 0;
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
  }
  // The child exits on this byte, and its lock goes with it. waitpid makes sure of that before the
  // return, and the zeroed pid lets the destructor call this again.
  void Release() {
    if (pid_ <= 0) return;
    char c = 1;
    (void)!::write(release_[1], &c, 1);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  ~LockHolder() { Release(); }

 private:
  pid_t pid_ = 0;
  int release_[2];
};

TEST_F(HudsonBaseTest, LockedBaseIsAFailureNotAHang) {
  struct Case {
    const char* what;
    int command;
    off_t byte;
  };
  const Case cases[] = {
      {"open-file-description lock on 407", F_OFD_SETLK, 407},
      {"process lock on 407", F_SETLK, 407},
      {"process lock on 406", F_SETLK, 406},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LockHolder holder(dir_.path() + "MSGINFO.BBS", c.command, c.byte);
    auto before = Snapshot();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Post(Header(1)), kBaseLocked);
    // Giving up at once would be wrong too: the post has to try for the full wait.
    EXPECT_GE(std::chrono::steady_clock::now() - start, kShortWait);
    EXPECT_EQ(Changed(before, Snapshot()), std::vector<std::string>{});
    // Once released, the same post works, so the failure came from the lock and left nothing
    // behind that blocks.
    holder.Release();
    EXPECT_EQ(Post(Header(1)), kPosted);
  }
}

TEST_F(HudsonBaseTest, WaitsForAShortLock) {
  LockHolder holder(dir_.path() + "MSGINFO.BBS", F_OFD_SETLK, 407);
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    holder.Release();
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Post(Header(1), {"x"}, std::chrono::milliseconds(5000)), kPosted);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  // A std::thread destroyed before it is joined would end the program.
  releaser.join();
}

// A write that fails part-way (the file size limit standing in for a full disk) leaves the
// base as it was: the files appended to so far are cut back.
TEST_F(HudsonBaseTest, FailedWriteLeavesTheBaseAsItWas) {
  struct Case {
    const char* what;
    std::map<std::string, std::uintmax_t> sizes;  // grown with zero records
    rlim_t limit;
  };
  // The limit equals the size of the file that is to fail, so its first new byte is refused. In
  // the second case the text file grows only from 256 to 512 bytes, under the limit of 7480, and
  // must be cut back. The three record files get 40 records each, so that they still agree and the
  // post gets as far as writing.
  const Case cases[] = {
      {"text append fails", {{"MSGTXT.BBS", 256 * 40}}, 256 * 40},
      {"header append fails after the text",
       {{"MSGHDR.BBS", 187 * 40}, {"MSGIDX.BBS", 3 * 40}, {"MSGTOIDX.BBS", 36 * 40}},
       187 * 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CreateEmptyHudsonBase(dir_.path());
    ASSERT_EQ(Post(Header(1)), kPosted);
    for (const auto& [name, size] : c.sizes)
      fs::resize_file(dir_.path() + name, size);
    auto before = Snapshot();
    // A child takes the limit, since it holds for the whole process and would hamper the tests
    // that follow.
    pid_t child = ::fork();
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      // With SIGXFSZ ignored, a write past the limit returns an error; by default the signal would
      // kill the child.
      rlimit limit{c.limit, c.limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::_exit(Post(Header(1)));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit code is the HudsonResult, and means that only if no signal ended the child.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kInputOutput);
    EXPECT_EQ(Changed(before, Snapshot()), std::vector<std::string>{});
  }
}

TEST_F(HudsonBaseTest, SuperBbsTakesNoPosts) {
  Change(Call, [&](CallFacts& call) { call.board = BoardType::kSuperBbs117; });
  EXPECT_EQ(PostMsg(Header(1), {"x"}, dir_.path()), kPostingOff);
  EXPECT_EQ(Snapshot().at("MSGHDR.BBS"), "");
}

}  // namespace

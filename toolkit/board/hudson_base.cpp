#include "toolkit/board/hudson_base.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <thread>
#include <tuple>

#include "toolkit/board/board_checks.h"
#include "toolkit/board/caller_state.h"
#include "toolkit/os/dos_file.h"
#include "toolkit/os/sys_calls.h"
#include "toolkit/run/run_timings.h"
#include "toolkit/run/version.h"
#include "toolkit/text/text.h"

namespace {

// Record sizes of the five files.
constexpr std::size_t kInfoSize = 406;
constexpr std::size_t kIndexSize = 3;
constexpr std::size_t kToIndexSize = 36;
constexpr std::size_t kHeaderSize = 187;
constexpr std::size_t kBlockSize = 256;
constexpr std::size_t kBlockText = 255;

constexpr int kBoards = 200;
// Message numbers are words and $FFFF marks a deleted message in MSGIDX.BBS.
constexpr std::uint32_t kLastMessageNumber = 0xFFFE;
constexpr std::uint32_t kBlockLimit = 0x10000;

// Writers lock one byte behind MSGINFO's record: 407 (GoldED, timEd) or 406 (the MK
// units). Holding both keeps either kind out.
constexpr off_t kLockStart = 406;
constexpr off_t kLockLength = 2;
constexpr std::chrono::milliseconds kLockRetry{100};

std::uint16_t GetWord(const std::string& record, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(record[offset]) |
                                    static_cast<std::uint8_t>(record[offset + 1]) << 8);
}

void PutWord(std::string& record, std::size_t offset, std::uint16_t value) {
  record[offset] = static_cast<char>(value & 0xFF);
  record[offset + 1] = static_cast<char>(value >> 8);
}

// A Pascal String[max]: the length byte, the text, zeros behind it.
void PutText(std::string& record, std::size_t offset, std::string_view text, std::size_t max) {
  std::size_t length = std::min(text.size(), max);
  record[offset] = static_cast<char>(length);
  record.replace(offset + 1, length, text.substr(0, length));
}

struct MessageInfo {
  std::uint16_t low = 0;
  std::uint16_t high = 0;
  std::uint16_t total = 0;
  std::uint16_t on_board[kBoards] = {};
};

MessageInfo DecodeInfo(const std::string& record) {
  MessageInfo info;
  info.low = GetWord(record, 0);
  info.high = GetWord(record, 2);
  info.total = GetWord(record, 4);
  for (int b = 0; b < kBoards; ++b)
    info.on_board[b] = GetWord(record, 6 + 2 * static_cast<std::size_t>(b));
  return info;
}

std::string EncodeInfo(const MessageInfo& info) {
  std::string record(kInfoSize, '\0');
  PutWord(record, 0, info.low);
  PutWord(record, 2, info.high);
  PutWord(record, 4, info.total);
  for (int b = 0; b < kBoards; ++b)
    PutWord(record, 6 + 2 * static_cast<std::size_t>(b), info.on_board[b]);
  return record;
}

std::string EncodeHeader(const MessageHeader& header, std::uint16_t number,
                         std::uint16_t start_block, std::uint16_t blocks) {
  std::string record(kHeaderSize, '\0');
  PutWord(record, 0, number);
  PutWord(record, 2, header.reply_to);
  PutWord(record, 4, header.see_also);
  PutWord(record, 6, 0);  // times read
  PutWord(record, 8, start_block);
  PutWord(record, 10, blocks);
  PutWord(record, 12, header.dest_net);
  PutWord(record, 14, header.dest_node);
  PutWord(record, 16, header.orig_net);
  PutWord(record, 18, header.orig_node);
  record[20] = static_cast<char>(header.dest_zone);
  record[21] = static_cast<char>(header.orig_zone);
  PutWord(record, 22, header.cost);
  record[24] = static_cast<char>(header.msg_attr);
  record[25] = static_cast<char>(header.net_attr);
  record[26] = static_cast<char>(header.board);
  PutText(record, 27, header.post_time, 5);
  PutText(record, 33, header.post_date, 8);
  PutText(record, 42, header.who_to, 35);
  PutText(record, 78, header.who_from, 35);
  PutText(record, 114, header.subject, 72);
  return record;
}

// The text in String[255] records; the last one padded with zeros.
std::string EncodeBlocks(std::string_view text) {
  std::size_t blocks = (text.size() + kBlockText - 1) / kBlockText;
  std::string records(blocks * kBlockSize, '\0');
  for (std::size_t b = 0; b < blocks; ++b)
    PutText(records, b * kBlockSize, text.substr(b * kBlockText, kBlockText), kBlockText);
  return records;
}

enum class FileRole { kInfo, kIndex, kToIndex, kHeaders, kText };
constexpr std::string_view kFileNames[] = {"MSGINFO.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS",
                                           "MSGHDR.BBS", "MSGTXT.BBS"};

// The five files, open for reading and writing, with the lock once taken.
class OpenBase {
 public:
  HudsonResult Open(std::string_view dir, OpenMode mode) {
    std::string directory = WithTrailingSlash(dir);
    for (std::size_t i = 0; i < std::size(kFileNames); ++i) {
      std::string path = DoorFilePath(directory, kFileNames[i]);
      std::optional<DoorFile> file = DoorFile::TryOpen(path, mode);
      if (!file) return errno == ENOENT || errno == ENOTDIR ? kBaseMissing : kInputOutput;
      files_[i] = std::move(*file);
    }
    return kPosted;
  }

  int fd(FileRole role) const { return files_[static_cast<std::size_t>(role)].fd(); }

  std::optional<std::uint64_t> Size(FileRole role) const {
    struct stat info {};
    if (sys::Fstat(fd(role), &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
  }

  // A writer's lock, or a reader's (which only waits out the writers).
  HudsonResult Lock(short type, std::chrono::milliseconds wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockStart;
    lock.l_len = kLockLength;
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (sys::LockRecord(fd(FileRole::kInfo), F_OFD_SETLK, &lock) != 0) {
      if (errno != EAGAIN && errno != EACCES) return kInputOutput;
      if (std::chrono::steady_clock::now() >= deadline) return kBaseLocked;
      std::this_thread::sleep_for(kLockRetry);
      lock.l_pid = 0;
    }
    locked_ = true;
    return kPosted;
  }

  ~OpenBase() {
    if (!locked_) return;
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockStart;
    lock.l_len = kLockLength;
    sys::LockRecord(fd(FileRole::kInfo), F_OFD_SETLK, &lock);
  }

 private:
  DoorFile files_[std::size(kFileNames)];
  bool locked_ = false;
};

bool WriteRecord(int fd, std::string_view data, std::uint64_t offset) {
  return sys::PWrite(fd, data.data(), data.size(), static_cast<off_t>(offset)) ==
         static_cast<ssize_t>(data.size());
}

// The appended files' old sizes, to cut them back to when a later step fails. Each append
// is flushed before the next file is written: writes not flushed reach the disk in any
// order, and a power cut must never leave a later file's record without an earlier one's.
class Appends {
 public:
  explicit Appends(const OpenBase& base) : base_(base) {}
  bool Append(FileRole role, std::string_view data, std::uint64_t offset, std::uint64_t old_size) {
    done_.push_back({role, old_size});
    return WriteRecord(base_.fd(role), data, offset) && sys::Fsync(base_.fd(role)) == 0;
  }
  void Undo() const {
    for (const Done& d : done_)
      sys::Ftruncate(base_.fd(d.role), static_cast<off_t>(d.old_size));
  }

 private:
  struct Done {
    FileRole role;
    std::uint64_t old_size;
  };
  const OpenBase& base_;
  std::vector<Done> done_;
};

// The base as an append finds it, read under the lock.
struct BaseLayout {
  std::string info_record;
  MessageInfo info;
  std::uint64_t header_bytes = 0, index_bytes = 0, to_index_bytes = 0, text_bytes = 0;
  std::uint64_t records = 0;  // the messages' whole records in the three parallel files
};

// A writer killed in the middle of an append (this one writes MSGHDR, MSGIDX, MSGTOIDX and
// MSGINFO.BBS in that order) leaves one message's records on some of the three parallel
// files (after a power cut, and with other writers, in any order), or on all three with
// MSGINFO.BBS not yet counting it: a number above HighMsg. A power cut can also leave any
// of them torn, part of a record. That message never appeared; its records are left out of
// layout.records, to be cut off before the next append, so the base reads as before and
// the append lines up. Any other disagreement is an index mismatch.
HudsonResult ReadLayout(const OpenBase& base, BaseLayout& layout) {
  std::optional<std::uint64_t> info_size = base.Size(FileRole::kInfo);
  std::optional<std::uint64_t> index_size = base.Size(FileRole::kIndex);
  std::optional<std::uint64_t> to_index_size = base.Size(FileRole::kToIndex);
  std::optional<std::uint64_t> header_size = base.Size(FileRole::kHeaders);
  std::optional<std::uint64_t> text_size = base.Size(FileRole::kText);
  if (!info_size || !index_size || !to_index_size || !header_size || !text_size)
    return kInputOutput;
  if (*info_size < kInfoSize) return kInfoDamaged;
  layout.info_record.assign(kInfoSize, '\0');
  if (sys::PRead(base.fd(FileRole::kInfo), layout.info_record.data(), kInfoSize, 0) !=
      static_cast<ssize_t>(kInfoSize))
    return kInputOutput;
  layout.info = DecodeInfo(layout.info_record);
  const MessageInfo& info = layout.info;
  if (info.total > 0 && info.low > info.high) return kInfoDamaged;

  layout.header_bytes = *header_size;
  layout.index_bytes = *index_size;
  layout.to_index_bytes = *to_index_size;
  layout.text_bytes = *text_size;
  std::uint64_t headers = *header_size / kHeaderSize;
  std::uint64_t index = *index_size / kIndexSize;
  std::uint64_t to_index = *to_index_size / kToIndexSize;
  std::uint64_t fewest = std::min({headers, index, to_index});
  if (std::max({headers, index, to_index}) - fewest > 1) return kIndexMismatch;
  layout.records = fewest;
  if (headers == fewest && index == fewest && to_index == fewest && layout.records > 0) {
    std::string last(kIndexSize, '\0');
    if (sys::PRead(base.fd(FileRole::kIndex), last.data(), kIndexSize,
                   static_cast<off_t>((layout.records - 1) * kIndexSize)) !=
        static_cast<ssize_t>(kIndexSize))
      return kInputOutput;
    std::uint16_t number = GetWord(last, 0);
    if (number > info.high && number != 0xFFFF) --layout.records;
  }
  if (info.total > layout.records) return kIndexMismatch;
  return kPosted;
}

// The parallel files with what each holds in bytes and the record size.
std::array<std::tuple<FileRole, std::uint64_t, std::size_t>, 3> ParallelFiles(
    const BaseLayout& layout) {
  return {{{FileRole::kHeaders, layout.header_bytes, kHeaderSize},
           {FileRole::kIndex, layout.index_bytes, kIndexSize},
           {FileRole::kToIndex, layout.to_index_bytes, kToIndexSize}}};
}

bool TornAppend(const BaseLayout& layout) {
  for (auto [role, bytes, size] : ParallelFiles(layout))
    if (bytes != layout.records * size) return true;
  return false;
}

// Cuts the records of an interrupted append off the three parallel files.
HudsonResult CutInterruptedAppend(const OpenBase& base, const BaseLayout& layout) {
  for (auto [role, bytes, size] : ParallelFiles(layout)) {
    off_t kept = static_cast<off_t>(layout.records * size);
    if (bytes != static_cast<std::uint64_t>(kept) &&
        (sys::Ftruncate(base.fd(role), kept) != 0 || sys::Fsync(base.fd(role)) != 0))
      return kInputOutput;
  }
  return kPosted;
}

}  // namespace

std::string HudsonMessageText(const std::vector<std::string>& lines) {
  // The kludge line naming the program that wrote the message.
  std::string text = "\x01PID: VaroRA " + std::string(kVersionText) + "\r";
  for (const std::string& line : lines) {
    text += line;
    text += '\r';
  }
  return text;
}

HudsonResult AppendHudsonMessage(const MessageHeader& header, const std::vector<std::string>& lines,
                                 std::string_view dir, std::chrono::milliseconds lock_wait) {
  if (header.board < 1 || header.board > kBoards) return kMessageRefused;
  OpenBase base;
  if (HudsonResult opened = base.Open(dir, OpenMode::kReadWrite); opened != kPosted) return opened;
  if (HudsonResult locked = base.Lock(F_WRLCK, lock_wait); locked != kPosted) return locked;

  // Everything is read again under the lock: another writer may have appended meanwhile.
  BaseLayout layout;
  if (HudsonResult read = ReadLayout(base, layout); read != kPosted) return read;
  if (TornAppend(layout))
    if (HudsonResult cut = CutInterruptedAppend(base, layout); cut != kPosted) return cut;
  MessageInfo& info = layout.info;
  const std::string& old_info = layout.info_record;
  std::uint64_t header_size = layout.records * kHeaderSize;
  std::uint64_t index_size = layout.records * kIndexSize;
  std::uint64_t to_index_size = layout.records * kToIndexSize;
  std::uint64_t text_size = layout.text_bytes;

  if (info.high >= kLastMessageNumber) return kMessageRefused;
  auto number = static_cast<std::uint16_t>(info.high + 1);
  std::string blocks = EncodeBlocks(HudsonMessageText(lines));
  std::uint64_t block_count = blocks.size() / kBlockSize;
  // A torn block left by another writer is passed over, never overwritten.
  std::uint64_t start_block = (text_size + kBlockSize - 1) / kBlockSize;
  if (start_block + block_count > kBlockLimit) return kMessageRefused;

  std::string header_record = EncodeHeader(header, number, static_cast<std::uint16_t>(start_block),
                                           static_cast<std::uint16_t>(block_count));
  std::string index_record(kIndexSize, '\0');
  PutWord(index_record, 0, number);
  index_record[2] = static_cast<char>(header.board);
  std::string to_index_record(kToIndexSize, '\0');
  PutText(to_index_record, 0, header.who_to, 35);

  // Text, header, indexes, and MSGINFO.BBS last: until its counts change, readers and
  // packers that go by them do not see the message.
  Appends appends(base);
  bool written = appends.Append(FileRole::kText, blocks, start_block * kBlockSize, text_size) &&
                 appends.Append(FileRole::kHeaders, header_record, header_size, header_size) &&
                 appends.Append(FileRole::kIndex, index_record, index_size, index_size) &&
                 appends.Append(FileRole::kToIndex, to_index_record, to_index_size, to_index_size);
  if (!written) {
    appends.Undo();
    return kInputOutput;
  }

  if (info.low == 0 || info.total == 0) info.low = number;
  info.high = number;
  ++info.total;
  std::uint16_t& on_board = info.on_board[header.board - 1];
  if (on_board < 0xFFFF) ++on_board;
  int info_fd = base.fd(FileRole::kInfo);
  if (!WriteRecord(info_fd, EncodeInfo(info), 0) || sys::Fsync(info_fd) != 0) {
    WriteRecord(info_fd, old_info, 0);
    appends.Undo();
    return kInputOutput;
  }
  return kPosted;
}

int PostMsg(const MessageHeader& header, const std::vector<std::string>& lines,
            std::string_view dir) {
  // Off for a board without a base of this kind, or without its RA or QUICK variable.
  if (!MessagePostingAvailable()) return kPostingOff;
  // A base that stayed locked through one whole wait is not waited on again in this call:
  // the caller would sit through the wait once for every message.
  std::chrono::milliseconds wait = Caller().message_base_lock_timed_out
                                       ? std::chrono::milliseconds(0)
                                       : Timings().message_base_lock_wait;
  HudsonResult result = AppendHudsonMessage(header, lines, dir, wait);
  if (result == kBaseLocked) Caller().message_base_lock_timed_out = true;
  return result;
}

HudsonBaseState InspectHudsonBase(std::string_view dir, int board,
                                  std::chrono::milliseconds lock_wait) {
  HudsonBaseState state;
  OpenBase base;
  state.result = base.Open(dir, OpenMode::kRead);
  if (state.result == kPosted) state.result = base.Lock(F_RDLCK, lock_wait);
  BaseLayout layout;
  if (state.result == kPosted) state.result = ReadLayout(base, layout);
  if (state.result != kPosted) return state;
  state.torn_append = TornAppend(layout);
  state.messages = layout.info.total;
  int slot = board & 0xFF;
  if (slot >= 1 && slot <= kBoards) state.on_board = layout.info.on_board[slot - 1];
  if (layout.info.high >= kLastMessageNumber) state.result = kMessageRefused;
  return state;
}

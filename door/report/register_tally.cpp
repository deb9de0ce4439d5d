/*
 * Counts a register's lines and redemptions in one pass over blocks of bytes. Feed cuts the bytes
 * into lines and hands them to Line, which tries each as a redemption, then as a header, and
 * otherwise counts it as foreign; a line cut by the block's end waits in carry_. The latest
 * redemption is held as a pointer into the block until KeepLastLine copies it. Finish must follow
 * the last Feed, for it sets the first and last redemption and the torn mark.
 */
#include "door/report/register_tally.h"

#include <cstring>

#include "sid/sid_kind.h"
#include "sid/sid_list.h"

namespace {

// " <$> " SID " - ", then the caller, then " on " MM-DD-YY " at " HH:MM:SS.
constexpr std::size_t kHead = 15;
constexpr std::size_t kTail = 24;
// 39 fixed characters and a caller of 0 to 35 make 39 to 74. The tail is measured from the line's
// end, so a caller may itself contain " on ".
constexpr std::size_t kShortest = kHead + kTail;
constexpr std::size_t kLongest = kShortest + 35;
// A longer line is foreign whatever it holds: it is not kept across blocks.
constexpr std::size_t kLongestKept = 80;

int Digit(char c) {
  // -100 keeps a two-character sum negative wherever the bad character stands: '9' and 'x' give 90
  // - 100 = -10, which the range checks refuse.
  return c >= '0' && c <= '9' ? c - '0' : -100;
}

// "HH:MM:SS" as the second of the day; -1 when it is no time of the day.
int SecondOfDay(const char* time) {
  if (time[2] != ':' || time[5] != ':') return -1;
  int hours = Digit(time[0]) * 10 + Digit(time[1]);
  int minutes = Digit(time[3]) * 10 + Digit(time[4]);
  int seconds = Digit(time[6]) * 10 + Digit(time[7]);
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
    return -1;
  return (hours * 60 + minutes) * 60 + seconds;
}

// True for no bytes as well, so a register that ends in a whole line is not torn.
bool EndOfFileMark(std::string_view bytes) {
  for (char c : bytes)
    if (c != 26 && c != '\0') return false;
  return true;
}

// The header lines without their line ends, in order.
std::string_view HeaderLine(std::size_t index) {
  std::string_view header = kRegisterHeader;
  for (; index > 0; --index)
    header.remove_prefix(header.find('\n') + 1);
  return header.substr(0, header.find('\r'));
}

}  // namespace

RegisterTally::RegisterTally(SidKind kind, const LedgerDates& dates)
    : dates_(dates), title_(SidKindOf(kind).register_title) {}

void RegisterTally::Feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  if (!carry_.empty() || skipping_) {
    const char* line_end = static_cast<const char*>(std::memchr(p, '\n', bytes.size()));
    const char* taken = line_end ? line_end + 1 : end;
    if (!skipping_) carry_.append(p, taken);
    // The longest redemption line is 74 characters and CR LF, 76 bytes, so none is dropped here.
    if (carry_.size() > kLongestKept) {
      skipping_ = true;
      carry_.clear();
    }
    if (!line_end) return;
    if (skipping_) {
      ++figures_.lines;
      ++figures_.foreign_lines;
      skipping_ = false;
    } else {
      Line(carry_.data(), carry_.size());
      // Must come before the clear: last_line_ may point into carry_.
      KeepLastLine();
      carry_.clear();
    }
    p = taken;
  }
  while (const char* line_end = static_cast<const char*>(std::memchr(p, '\n', end - p))) {
    Line(p, line_end + 1 - p);
    p = line_end + 1;
  }
  // The block belongs to the caller and may be reused after the return, so no pointer into it may
  // remain.
  KeepLastLine();
  if (end - p > static_cast<std::ptrdiff_t>(kLongestKept))
    skipping_ = true;
  else
    carry_.assign(p, end);
}

void RegisterTally::Finish() {
  // An overlong line still open is torn too, though its bytes were not kept.
  figures_.torn_last_line = skipping_ || !EndOfFileMark(carry_);
  skipping_ = false;
  carry_.clear();
  if (any_first_) {
    figures_.first = Told(first_);
    figures_.last = Told(last_);
  }
}

void RegisterTally::Line(const char* line, std::size_t size) {
  ++figures_.lines;
  // size includes the '\n', so an empty line gives 0 and not an underflow.
  std::size_t length = size - 1;
  if (length > 0 && line[length - 1] == '\r') --length;
  if (Redemption(line, length)) return;
  if (IsHeader(std::string_view(line, length)))
    ++figures_.header_lines;
  else
    ++figures_.foreign_lines;
}

bool RegisterTally::Redemption(const char* line, std::size_t length) {
  if (length < kShortest || length > kLongest) return false;
  const char* tail = line + length - kTail;
  if (std::memcmp(line, " <$> ", 5) != 0 || std::memcmp(line + 12, " - ", 3) != 0 ||
      std::memcmp(tail, " on ", 4) != 0 || std::memcmp(tail + 12, " at ", 4) != 0)
    return false;
  // A register's lines come in the order of the days: the day of the line before is the
  // likely one.
  std::uint64_t date_bytes;
  std::memcpy(&date_bytes, tail + 4, sizeof date_bytes);
  if (date_bytes != date_bytes_) {
    std::optional<LedgerDay> day = ReadDoorDate(std::string_view(tail + 4, 8));
    if (!day) return false;
    // The remembered day changes only after a good date, so a refused one leaves it usable for the
    // next line.
    date_bytes_ = date_bytes;
    date_day_ = *day;
  }
  const LedgerDay day = date_day_;
  int second = SecondOfDay(tail + 16);
  if (second < 0) return false;

  // The checks all stand above the first count: a refused line goes back to Line with no figure
  // touched.
  ++figures_.redemptions;
  figures_.since += day >= dates_.since;
  LedgerDay age = dates_.today - day;
  // Ages 0 to 6 fall in weeks[11], 7 in weeks[10] and 83 in weeks[0]. A day after today has a
  // negative age: it counts in the total but in no week.
  if (age >= 0 && age < 7 * kChartWeeks) ++figures_.weeks[kChartWeeks - 1 - age / 7];
  figures_.rate_weeks += age >= 0 && age < 7 * kRateWeeks;
  std::size_t caller_length = length - kShortest;
  callers_.Add(std::string_view(line + kHead, caller_length));

  // Ties go to the earlier line for the first and to the later one for the last. The last
  // moves on nearly every line: its line is copied once the block is done.
  if (!any_first_ || day < first_.day || (day == first_.day && second < first_.second))
    Keep(first_, line, day, second, caller_length);
  if (!any_first_ || day > last_.day || (day == last_.day && second >= last_.second)) {
    // Until KeepLastLine runs, last_ has the new day and second beside the old SID and caller.
    last_.day = day;
    last_.second = second;
    last_line_ = line;
    last_caller_length_ = caller_length;
  }
  any_first_ = true;
  return true;
}

// Needs a line Redemption has accepted: caller_length is then at most 35, the room in caller. No
// NUL is added, so Told goes by the length.
void RegisterTally::Keep(Moment& moment, const char* line, LedgerDay day, int second,
                         std::size_t caller_length) {
  moment.day = day;
  moment.second = second;
  std::memcpy(moment.sid, line + 5, kSidLength);
  std::memcpy(moment.caller, line + kHead, caller_length);
  moment.caller_length = caller_length;
}

void RegisterTally::KeepLastLine() {
  if (last_line_ == nullptr) return;
  Keep(last_, last_line_, last_.day, last_.second, last_caller_length_);
  last_line_ = nullptr;
}

bool RegisterTally::IsHeader(std::string_view line) const {
  return line == title_ || line == HeaderLine(0) || line == HeaderLine(1) || line == HeaderLine(2);
}

RegisteredRedemption RegisterTally::Told(const Moment& moment) {
  return {moment.day, moment.second, std::string(moment.sid, kSidLength),
          std::string(moment.caller, moment.caller_length)};
}

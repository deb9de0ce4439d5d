#pragma once
// The figures of one used register, taken in one pass over its bytes as they are read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "door/report/caller_tally.h"
#include "door/report/ledger_date.h"
#include "frame/door_settings.h"

inline constexpr int kChartWeeks = 12;
inline constexpr int kRateWeeks = 8;

/// The days the figures are counted against.
struct LedgerDates {
  LedgerDay today = 0;
  LedgerDay since = 0;  // redemptions on this day or later count as "since"
};

/// One redemption as its register line tells it.
struct RegisteredRedemption {
  LedgerDay day = 0;
  int second = 0;  // of the day
  std::string sid;
  std::string caller;
};

struct RegisterFigures {
  std::int64_t lines = 0;         // whole lines, each ending in its line end
  std::int64_t header_lines = 0;  // the register's title and header, wherever they stand
  std::int64_t redemptions = 0;
  std::int64_t since = 0;
  std::int64_t rate_weeks = 0;  // in the 8 weeks (56 days) to today
  // Weeks of 7 days ending today, the oldest first: the last is the 7 days to today.
  std::array<std::int64_t, kChartWeeks> weeks{};
  std::optional<RegisteredRedemption> first, last;  // by date and time
  std::int64_t foreign_lines = 0;                   // lines not in the form the door writes
  bool torn_last_line = false;  // the last line lacks its line end (being written, or cut)
};

/// Takes a register's bytes in blocks of any size. A line in the door's form is
/// " <$> " SID(7) " - " caller(at most 35) " on " MM-DD-YY " at " HH:MM:SS, ending in CR LF
/// (or LF) with a date of the calendar and a time of the day; the title and header lines
/// of the kind are the door's too; any other line is counted as foreign and skipped.
class RegisterTally {
 public:
  RegisterTally(SidKind kind, const LedgerDates& dates);
  void Feed(std::string_view bytes);
  /// After the last block: a last line without its line end is torn (a DOS end-of-file
  /// mark, Ctrl-Z and NUL bytes, is not).
  void Finish();
  const RegisterFigures& figures() const { return figures_; }
  const CallerTally& callers() const { return callers_; }

 private:
  static constexpr std::size_t kSidLength = 7;
  static constexpr std::size_t kCallerLength = 35;
  struct Moment {
    LedgerDay day = 0;
    int second = 0;
    char sid[kSidLength] = {};
    char caller[kCallerLength] = {};
    std::size_t caller_length = 0;
  };
  void Line(const char* line, std::size_t size);
  bool Redemption(const char* line, std::size_t length);
  bool IsHeader(std::string_view line) const;
  static void Keep(Moment& moment, const char* line, LedgerDay day, int second,
                   std::size_t caller_length);
  // Copies the line of the last redemption while it is still in the block.
  void KeepLastLine();
  static RegisteredRedemption Told(const Moment& moment);

  LedgerDates dates_;
  std::string_view title_;
  RegisterFigures figures_;
  CallerTally callers_;
  std::string carry_;             // the start of a line the last block cut
  bool skipping_ = false;         // inside a line too long to be the door's
  std::uint64_t date_bytes_ = 0;  // the last date read (0: none), and its day
  LedgerDay date_day_ = 0;
  bool any_first_ = false;
  Moment first_, last_;
  const char* last_line_ = nullptr;  // the last's line when not copied yet
  std::size_t last_caller_length_ = 0;
};

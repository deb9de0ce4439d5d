/*
 * Turns a filled ledger into display lines, without reading a file or writing to a terminal.
 * LedgerText opens with a title, then for each kind adds a blank line, a heading and the list,
 * register, purchase and projection parts through one Section, and last the weekly chart. The
 * parts push onto the same vector, so the order of the calls is the order on the page. A missing
 * list drops the projection; a missing register drops the figures and the chart.
 */
#include "door/report/ledger_text.h"

#include "sid/redeem_sid.h"
#include "sid/sid_list.h"
#include "toolkit/run/version.h"

namespace {

constexpr std::size_t kLabelColumns = 20;
// As wide as the longest caller a register line may hold. With 2 columns of indent, 20 of label,
// the name and a space, the counts line up from column 59.
constexpr std::size_t kNameColumns = 35;

// Just 1 takes the singular: "1 day", but "0 days".
std::string Count(std::int64_t value, std::string_view one, std::string_view many) {
  return std::to_string(value) + " " + std::string(value == 1 ? one : many);
}

std::string Day(LedgerDay day) {
  return ReportDateText(day).value_or("after 9999");
}

// A day so many days from today, with its distance.
std::string DaysAhead(LedgerDay today, std::int64_t days) {
  // A day with no date text leaves the distance alone, such as "in 40 days".
  std::optional<std::string> date = ReportDateText(today + days);
  std::string distance = "in " + Count(days, "day", "days");
  return date ? *date + ", " + distance : distance;
}

// Appends through a reference, so the vector must outlive the section. It keeps no position of its
// own, which lets LedgerText push headings onto the same vector in between.
class Section {
 public:
  explicit Section(std::vector<LedgerLine>& lines) : lines_(lines) {}
  void Item(std::string_view label, std::string_view value) {
    std::string line = "  " + std::string(label);
    // Pads a short label, but would cut one longer than 20 characters. The low-list label takes 16
    // without its number, which leaves room for three digits and a space before the value.
    line.resize(2 + kLabelColumns, ' ');
    lines_.push_back({line + std::string(value)});
  }
  void Plain(std::string text) { lines_.push_back({std::move(text)}); }

 private:
  std::vector<LedgerLine>& lines_;
};

void ShowList(Section& section, const KindLedger& kind) {
  const std::string& name = SidFiles(kind.kind).active;
  if (!kind.list.present) {
    section.Item("active list", name + " is not there");
    return;
  }
  section.Item("active list", name + ": " + std::to_string(kind.list.active()) + " active, " +
                                  Count(kind.list.used, "used marker", "used markers") + ", " +
                                  Count(kind.list.entries, "entry", "entries"));
}

void ShowSkipped(Section& section, const RegisterFigures& sales) {
  std::string skipped;
  if (sales.foreign_lines > 0)
    skipped = Count(sales.foreign_lines, "line", "lines") + " the door did not write";
  // Both can hold at once: "2 lines the door did not write; a torn last line".
  if (sales.torn_last_line)
    skipped += (skipped.empty() ? "" : "; ") + std::string("a torn last line");
  if (!skipped.empty()) section.Item("skipped", skipped);
}

void ShowRedemption(Section& section, std::string_view label,
                    const std::optional<RegisteredRedemption>& redemption) {
  if (redemption)
    section.Item(label, Day(redemption->day) + " " + ClockText(redemption->second) + "  " +
                            redemption->caller);
}

void ShowCallers(Section& section, const KindLedger& kind) {
  std::string_view label = "top callers";
  for (const CallerCount& caller : kind.top_callers) {
    std::string name = caller.name;
    // The max keeps a longer name whole, where a plain resize to 35 would cut it; its count then
    // just moves right.
    name.resize(std::max(name.size(), kNameColumns), ' ');
    section.Item(label, name + " " + std::to_string(caller.redemptions));
    // The rows after the first, the note on untallied names included, stand under the label
    // without repeating it.
    label = "";
  }
  if (kind.untallied > 0)
    section.Item(label, "(the first " + std::to_string(CallerTally::kRoom) + " names only: " +
                            Count(kind.untallied, "more redemption", "more redemptions") + ")");
}

void ShowRegister(Section& section, const KindLedger& kind, const LedgerDates& dates) {
  const std::string& name = SidFiles(kind.kind).used;
  const RegisterFigures& sales = kind.sales;
  if (!kind.register_present) {
    section.Item("used register", name + " is not there: no redemptions yet");
    return;
  }
  section.Item("used register", name + ": " + Count(sales.lines, "line", "lines"));
  ShowSkipped(section, sales);
  section.Item("redemptions", std::to_string(sales.redemptions) + " in all, " +
                                  std::to_string(sales.since) + " since " + Day(dates.since));
  // The last week ends today, so this is the same number as the chart's bottom row.
  section.Item("in the last 7 days", std::to_string(sales.weeks.back()));
  ShowRedemption(section, "first", sales.first);
  ShowRedemption(section, "last", sales.last);
  ShowCallers(section, kind);
}

// The one place a sysop looks: what was bought and has not reached the board.
void ShowPurchases(Section& section, const KindLedger& kind) {
  const PurchaseReview& review = kind.purchases;
  // Purchases that were not followed get no row at all, since "none of 0 purchases" would read as
  // a result.
  if (!review.followed) return;
  section.Item("not completed", review.incomplete.empty()
                                    ? "none of " + Count(review.purchases, "purchase", "purchases")
                                    : Count(static_cast<std::int64_t>(review.incomplete.size()),
                                            "purchase", "purchases") +
                                          " (varora --pending lists them for scripts)");
  for (const IncompletePurchase& purchase : review.incomplete) {
    // A date that cannot be read is shown as its own text, so the purchase still appears.
    std::optional<LedgerDay> day = ReadDoorDate(purchase.date);
    section.Plain("    " + purchase.sid + "  " + (day ? Day(*day) : purchase.date) + " " +
                  purchase.time + "  " + purchase.caller + ": " + purchase.missing);
  }
}

void ShowProjection(Section& section, const KindLedger& kind, LedgerDay today) {
  if (!kind.list.present) return;
  const Projection& projection = kind.projection;
  // This return also guards the dereferences below: ProjectList leaves both day counts empty when
  // nothing sold.
  if (projection.sold == 0) {
    section.Item("projection", "no sales in 8 weeks");
    return;
  }
  section.Item("rate", Count(projection.sold, "sale", "sales") + " in the last 8 weeks, " +
                           WeeklyRateText(projection.sold) + " a week");
  // With 30 active and 11 sold in 56 days, 30 * 56 / 11 is 152.7, rounded up to "in 153 days".
  section.Item("runs out", *projection.runs_out_in == 0
                               ? "now: no active entries left"
                               : DaysAhead(today, *projection.runs_out_in));
  section.Item("low-list mark (" + std::to_string(kLowListCount) + ")",
               *projection.low_list_in == 0
                   ? "reached: " + std::to_string(kind.list.active()) + " active"
                   : DaysAhead(today, *projection.low_list_in));
}

}  // namespace

std::vector<LedgerLine> LedgerText(const Ledger& ledger, ChartBars bars) {
  std::vector<LedgerLine> lines{
      {kDoorTitle + ": the SID ledger of " + ledger.door_dir + " on " + Day(ledger.dates.today),
       true}};
  for (const KindLedger& kind : ledger.kinds) {
    std::string amount = kind.kind == SidKind::k10 ? "$10" : "$25";
    lines.push_back({""});
    lines.push_back({amount + " SIDs", true});
    Section section(lines);
    ShowList(section, kind);
    ShowRegister(section, kind, ledger.dates);
    ShowPurchases(section, kind);
    ShowProjection(section, kind, ledger.dates.today);
    if (!kind.register_present) continue;
    section.Plain("");
    // The chart's vector is a temporary that lives until the loop ends, so its strings can be
    // moved out.
    for (std::string& line : WeeklyChart(kind.sales.weeks, ledger.dates.today, bars))
      section.Plain(std::move(line));
  }
  return lines;
}

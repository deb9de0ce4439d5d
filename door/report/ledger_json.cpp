/*
 * Turns a Ledger into one JSON object, with a member for each kind of SID under "kinds".
 * JsonWriter appends to a single string and decides itself where commas go; the functions after it
 * each write one value. They are called with the result of json.Key, so the key is already written
 * when the function adds its value. Opening and closing brackets must be paired by the code that
 * calls them, as the writer does not track nesting.
 */
#include "door/report/ledger_json.h"

#include "sid/redeem_sid.h"
#include "sid/sid_list.h"
#include "toolkit/text/cp437_table.h"

namespace {

// Writes one object, each value after its key; commas go in as values follow each other.
class JsonWriter {
 public:
  // Returns the writer so that the value can follow in the same expression. Exactly one value has
  // to come next, or the following comma goes missing.
  JsonWriter& Key(std::string_view key) {
    Separate();
    Quoted(key);
    text_ += ':';
    after_key_ = true;
    return *this;
  }
  void Open(char bracket) {
    Separate();
    text_ += bracket;
    // The first member or element inside the new bracket takes no comma.
    first_ = true;
  }
  void Close(char bracket) {
    text_ += bracket;
    // The closed object or array is itself a value of the outer one, so whatever follows needs a
    // comma, even when it was empty.
    first_ = false;
  }
  void Text(std::string_view value) {
    Separate();
    Quoted(value);
  }
  void Number(std::int64_t value) {
    Separate();
    text_ += std::to_string(value);
  }
  // Written without quotes or escapes, so the value must already be valid JSON, such as a number
  // or true.
  void Raw(std::string_view value) {
    Separate();
    text_ += value;
  }
  void Flag(bool value) { Raw(value ? "true" : "false"); }
  void Null() { Raw("null"); }
  const std::string& text() const { return text_; }

 private:
  // Both marks last for one item. After Open, a key gets no comma and its value none either, as
  // after_key_ is set; the next key finds both marks false and gets one, giving {"a":1,"b":2}.
  void Separate() {
    if (!after_key_ && !first_) text_ += ',';
    after_key_ = false;
    first_ = false;
  }
  void Quoted(std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    text_ += '"';
    for (char c : value) {
      // Names come in the door's CP437 bytes, so each is looked up as a code point; the output
      // stays plain ASCII.
      char32_t code = cp437::kCodePoints[static_cast<unsigned char>(c)];
      // Quote and backslash are printable too, so they have to be caught before the next branch
      // would copy them bare.
      if (c == '"' || c == '\\') {
        text_ += '\\';
        text_ += c;
      } else if (code >= 0x20 && code < 0x7F) {
        text_ += c;
      } else {
        text_ += "\\u";
        // Four hex digits, highest first: the full block, byte 0xDB, has code point 0x2588 and is
        // written as u2588 after the backslash.
        for (int shift = 12; shift >= 0; shift -= 4)
          text_ += kHex[(code >> shift) & 0xF];
      }
    }
    text_ += '"';
  }
  std::string text_;
  bool first_ = true;
  bool after_key_ = false;
};

void Date(JsonWriter& json, LedgerDay day) {
  // A day that has no ISO text becomes null, so that the key still has a value.
  if (std::optional<std::string> date = IsoDateText(day))
    json.Text(*date);
  else
    json.Null();
}

void Redemption(JsonWriter& json, const std::optional<RegisteredRedemption>& redemption) {
  // A register without redemptions has no first or last one; null stands in for the object.
  if (!redemption) {
    json.Null();
    return;
  }
  json.Open('{');
  Date(json.Key("date"), redemption->day);
  json.Key("time").Text(ClockText(redemption->second));
  json.Key("sid").Text(redemption->sid);
  json.Key("caller").Text(redemption->caller);
  json.Close('}');
}

void ActiveList(JsonWriter& json, const KindLedger& kind) {
  json.Open('{');
  json.Key("file").Text(SidFiles(kind.kind).active);
  json.Key("present").Flag(kind.list.present);
  json.Key("entries").Number(kind.list.entries);
  json.Key("used_markers").Number(kind.list.used);
  // Derived from the two counts before it: 500 entries with 120 used markers leave 380.
  json.Key("active").Number(kind.list.active());
  json.Close('}');
}

void Register(JsonWriter& json, const KindLedger& kind) {
  const RegisterFigures& sales = kind.sales;
  json.Open('{');
  json.Key("file").Text(SidFiles(kind.kind).used);
  json.Key("present").Flag(kind.register_present);
  json.Key("lines").Number(sales.lines);
  json.Key("header_lines").Number(sales.header_lines);
  json.Key("foreign_lines").Number(sales.foreign_lines);
  json.Key("torn_last_line").Flag(sales.torn_last_line);
  json.Close('}');
}

void Redemptions(JsonWriter& json, const KindLedger& kind) {
  const RegisterFigures& sales = kind.sales;
  json.Open('{');
  json.Key("all").Number(sales.redemptions);
  json.Key("since").Number(sales.since);
  // The last element of weeks is the one ending today, the same number that closes the "weekly"
  // array.
  json.Key("last_7_days").Number(sales.weeks.back());
  json.Key("last_8_weeks").Number(sales.rate_weeks);
  Redemption(json.Key("first"), sales.first);
  Redemption(json.Key("last"), sales.last);
  json.Close('}');
}

void TopCallers(JsonWriter& json, const KindLedger& kind) {
  json.Open('[');
  for (const CallerCount& caller : kind.top_callers) {
    json.Open('{');
    json.Key("name").Text(caller.name);
    json.Key("redemptions").Number(caller.redemptions);
    json.Close('}');
  }
  json.Close(']');
}

void Weekly(JsonWriter& json, const KindLedger& kind, LedgerDay today) {
  json.Open('[');
  for (int week = 0; week < kChartWeeks; ++week) {
    // Weeks run from the oldest to the newest. The last one has kChartWeeks - week = 1 and so
    // begins at today - 6 and ends today; the one before begins at today - 13.
    LedgerDay first_day = today - 7 * (kChartWeeks - week) + 1;
    json.Open('{');
    Date(json.Key("from"), first_day);
    Date(json.Key("to"), first_day + 6);
    json.Key("redemptions").Number(kind.sales.weeks[static_cast<std::size_t>(week)]);
    json.Close('}');
  }
  json.Close(']');
}

void Purchases(JsonWriter& json, const KindLedger& kind) {
  const PurchaseReview& review = kind.purchases;
  json.Open('{');
  json.Key("followed").Flag(review.followed);
  json.Key("purchases").Number(review.purchases);
  json.Key("incomplete").Open('[');
  for (const IncompletePurchase& purchase : review.incomplete) {
    json.Open('{');
    json.Key("sid").Text(purchase.sid);
    json.Key("caller").Text(purchase.caller);
    // A date that does not parse is passed on as it was written, so the reader of the JSON may
    // find either form here.
    if (std::optional<LedgerDay> day = ReadDoorDate(purchase.date))
      Date(json.Key("date"), *day);
    else
      json.Key("date").Text(purchase.date);
    json.Key("time").Text(purchase.time);
    json.Key("missing").Text(purchase.missing);
    json.Close('}');
  }
  json.Close(']');
  json.Close('}');
}

// A day so many days ahead and the days, or nulls.
void Ahead(JsonWriter& json, std::string_view key, const std::optional<std::int64_t>& days,
           LedgerDay today) {
  // One projection fills two keys, "runs_out" and "runs_out_in_days" for instance; both are
  // present even when there is nothing to tell, then as null.
  std::string in_days = std::string(key) + "_in_days";
  if (!days) {
    json.Key(key).Null();
    json.Key(in_days).Null();
    return;
  }
  Date(json.Key(key), today + *days);
  json.Key(in_days).Number(*days);
}

void ProjectionObject(JsonWriter& json, const KindLedger& kind, LedgerDay today) {
  const Projection& projection = kind.projection;
  json.Open('{');
  // Goes out unquoted, so WeeklyRateText has to give the form of a JSON number.
  json.Key("per_week").Raw(WeeklyRateText(kind.sales.rate_weeks));
  json.Key("low_list_mark").Number(kLowListCount);
  Ahead(json, "runs_out", projection.runs_out_in, today);
  Ahead(json, "low_list", projection.low_list_in, today);
  json.Close('}');
}

}  // namespace

// Key names and their nesting are what readers of the report depend on. Each Open here has its
// Close further down, and the last one completes the text.
std::string LedgerJson(const Ledger& ledger) {
  JsonWriter json;
  json.Open('{');
  json.Key("format").Number(1);
  json.Key("door_directory").Text(ledger.door_dir);
  Date(json.Key("today"), ledger.dates.today);
  Date(json.Key("since"), ledger.dates.since);
  json.Key("kinds").Open('{');
  for (const KindLedger& kind : ledger.kinds) {
    // The kind is the member's name, so each kind may occur only once in ledger.kinds, or the
    // object would repeat a key.
    json.Key(kind.kind == SidKind::k10 ? "10" : "25").Open('{');
    json.Key("amount").Text(kind.kind == SidKind::k10 ? "$10" : "$25");
    ActiveList(json.Key("active_list"), kind);
    Register(json.Key("register"), kind);
    Redemptions(json.Key("redemptions"), kind);
    TopCallers(json.Key("top_callers"), kind);
    json.Key("untallied_redemptions").Number(kind.untallied);
    Weekly(json.Key("weekly"), kind, ledger.dates.today);
    ProjectionObject(json.Key("projection"), kind, ledger.dates.today);
    Purchases(json.Key("purchases"), kind);
    json.Close('}');
  }
  json.Close('}');
  json.Close('}');
  return json.text();
}

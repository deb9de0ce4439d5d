/*
 * Words the door's messages and posts them through one path. The public functions return quietly
 * when no base path is configured; otherwise they build a header and lines and hand them to Post,
 * which cuts the lines, calls PostMsg and logs a failure. Names come from the current call and the
 * date from the clock at posting time, so the call's details have to be loaded first. A failed
 * post is logged and goes no further: the public functions return nothing.
 */
#include "sid/notifications.h"

#include <string>
#include <vector>

#include "frame/activity_log.h"
#include "frame/door_settings.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/run/run_environment.h"
#include "toolkit/run/version.h"

namespace {

// A path below 5 characters counts as not set, which switches posting off without an error: "C:\M"
// has 4 and is passed over, "C:\MB" has 5 and is used.
constexpr std::size_t kShortestBasePath = 5;
constexpr std::size_t kLineLength = 80;
// Each attribute is a single bit of the header's attribute byte. The thank-you is the one message
// here posted without the private bit.
constexpr std::uint8_t kLocalAttribute = 64;
constexpr std::uint8_t kPrivateAttribute = 8;

// The vendor's BBS number for the low-list warning, set by the sysop in the environment
// (Environment().vendor_phone).
constexpr std::string_view kVendorPhoneUnset = "not set (see VARORA_VENDOR_PHONE)";

// Looks at the length alone, not at whether the directory exists.
bool BasePathConfigured() {
  return Settings().cfg_msg_base_path.size() >= kShortestBasePath;
}

MessageHeader Header(std::int16_t board, std::uint8_t attribute, std::string who_to,
                     std::string who_from, std::string subject) {
  MessageHeader header;
  header.msg_attr = attribute;
  // The header's field is one byte and keeps the low 8 bits: 200 stays 200, but 300 would become
  // 44, so the board number has to fit in a byte.
  header.board = static_cast<std::uint8_t>(board & 0xFF);
  // Five characters hold the hours and minutes; the seconds are left off.
  header.post_time = LeftStr(TimeStr(), 5);
  header.post_date = DateStr();
  header.who_to = std::move(who_to);
  header.who_from = std::move(who_from);
  header.subject = std::move(subject);
  return header;
}

std::string FirstName(std::string_view name) {
  // Without a blank, find gives npos and substr then takes the whole name: "JOHN SMITH" gives
  // "JOHN", and "JOHN" stays as it is.
  return std::string(name.substr(0, name.find(' ')));
}

std::string Footer() {
  return "--- " + kDoorTitle;
}

std::string VendorPhone() {
  const std::string& value = Environment().vendor_phone;
  // A copy, so cleaning it leaves the environment's value alone. The cast in the loop matters:
  // where char is signed, bytes from 128 up are negative and would otherwise be blanked as well.
  std::string phone = !value.empty() ? value : std::string(kVendorPhoneUnset);
  // A control character would break the message's lines.
  for (char& c : phone)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return phone;
}

// Posts the message; false (after an error line in the log) when it could not be posted.
bool Post(const MessageHeader& header, std::vector<std::string> lines, std::string_view what,
          std::int16_t board) {
  // Message lines are at most 80 characters: a long name or setting is cut.
  for (std::string& line : lines)
    line = Cut(line, kLineLength);
  // 0 means posted; any other result goes into the log line as the error number, and the caller
  // learns just that it failed.
  int result = PostMsg(header, lines, Settings().cfg_msg_base_path);
  if (result == 0) return true;
  DoorLog().Write(log_marker::kError, "Could not post the " + std::string(what) +
                                          " in Message Board #" + LongToStr(board) + " (error " +
                                          LongToStr(result) + ")");
  return false;
}

// A drop file that names no sysop: the board's readers still find "Sysop".
std::string SysopAddressee() {
  return Call().sysop_name.empty() ? "Sysop" : Call().sysop_name;
}

}  // namespace

void PostThanksMessages(std::int16_t board, std::string_view sid) {
  if (!BasePathConfigured()) return;
  const std::string& caller = Call().user_name;
  const std::string sysop = SysopAddressee();
  // Both posts are tried whatever the first one gives: joining the two calls with && would keep
  // the sysop's report back whenever the thank-you failed.
  bool thanked =
      Post(Header(board, kLocalAttribute, caller, sysop, "VARO"),
           {" ", "Thanks " + ProperName(FirstName(caller)) + ", for your VARO contribution.",
            "Your support is appreciated.  Your record has been updated",
            "to reflect this contribution.",
            "If you have any questions, post a private message to me", "in this Message Area.", " ",
            "Thanks again,", std::string(13, ' ') + ProperName(sysop), " ", Footer(), "  "},
           "thank-you message", board);
  bool reported = Post(
      Header(board, kPrivateAttribute, sysop, "VaroRA", "VARO Activity"),
      {" ", "For your information:", " ", ProperName(caller) + " was validated on " + DateStr(),
       "by VaroRA using SID #" + std::string(sid), " ", Footer(), "  "},
      "activity report", board);
  // Said only when it is true: a failure has its own line above.
  if (thanked && reported)
    DoorLog().Write(log_marker::kStep, "Posted message in Message Board #" + LongToStr(board));
}

// Compares active with no threshold, so deciding that the list is low, and how often to say so, is
// left to the caller. The amount text heads the subject too: "$10.00" gives "$10.00 SID List".
void PostLowListMessage(std::int16_t board, std::string_view amount_text, std::int64_t active) {
  if (!BasePathConfigured()) return;
  std::string amount(amount_text);
  Post(Header(board, kPrivateAttribute, SysopAddressee(), "VaroRA", amount + " SID List"),
       {" ", "Your active " + amount + " SID list contains " + LongToStr(active), "active numbers.",
        " ", "It's time to call Brightline and get a new " + amount + " list.", " ",
        "The Brightline BBS number is: " + VendorPhone(), " ", Footer(), "  "},
       "low-list warning", board);
}

// The message speaks of the call as already ended, but this function ends nothing; its caller has
// to. It also keeps no note of having posted, so a second call on the same day posts a second
// report.
void PostInvalidSidsMessage(std::int16_t board, int count, std::string_view sid) {
  if (!BasePathConfigured()) return;
  Post(Header(board, kPrivateAttribute, Call().sysop_name, "VaroRA", "Invalid SIDs"),
       {" ", "For your information:", " ",
        ProperName(Call().user_name) + " entered " + LongToStr(count) + " invalid SIDs on " +
            DateStr() + ",",
        "the last one " + std::string(sid) + ", and the call was ended.",
        "Each further invalid SID today ends the caller's call too.", " ", Footer(), "  "},
       "invalid-SID report", board);
}

/*
 * Runs the door against sets of prepared files and judges what a run left on disk, also when a
 * file-system call in it was made to fail or to kill the process. A scenario is a row of three
 * functions: one writes the files, one plays the caller's keys, one compares the result with the
 * states allowed for the outcome and returns an empty string when it fits. TraceScenario records
 * the calls of an undisturbed run, and ForEachFaultPoint repeats the run in a fresh door for the
 * numbered calls. The disk and the log carry the state between these steps, so set-up, run and
 * check must come in that order.
 */
#include "tests/e2e/fault_scenarios.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/e2e/shell_command.h"
#include "tests/support/occurrences.h"
#include "tests/toolkit/board/hudson_reader.h"
#include "toolkit/board/hudson_base.h"

namespace {

constexpr char kBaseDir[] = "MSGBASE/";

// The redemption: the caller redeems the middle SID of a short $10 list, which posts the
// thank-you, the report and (three entries) the low-list warning. The list in the door's
// form is marked in place; the same list with LF line ends is copied.
const std::string kSid = "1234567";
// The mark " *USED*" is seven characters, as long as a SID, so overwriting the middle line leaves
// the length of the file and both neighbours where they were.
const std::string kActive10 = "1111111\r\n1234567\r\n2222222\r\n";
const std::string kMarked10 = "1111111\r\n *USED*\r\n2222222\r\n";
// The SID's line has blanks around it: marked in a copy, not in place.
const std::string kActive10ByCopy = "1111111\n  1234567 \n2222222\n";
// The ten characters "  1234567 " become the seven of " *USED*", so the file shrinks by three
// bytes. The other lines keep their plain LF ends.
const std::string kMarked10ByCopy = "1111111\n *USED*\n2222222\n";
const std::string kActive25 = "3333333\r\n";

// The list update: both kinds, with last time's backups still there.
struct KindFiles {
  // The names come first in the order active, vendor, active backup, vendor backup; the rows of
  // kKinds are filled by position, so a new field must be added there at the same place.
  std::string active, vendor, active_backup, vendor_backup;  // names
  // The bytes that belong to those names: what is there before the update, and in merged what the
  // active list must hold afterwards.
  std::string old_active, new_vendor, merged, old_active_backup, old_vendor_backup;
};
// The merged lists show the rules of the update: used lines are dropped, the remaining old SIDs
// come first, and the new ones follow without the text behind them. So "DDDDDDD and more" ends up
// as "DDDDDDD". The old backups hold contents found nowhere else, which lets the check tell them
// from new ones.
const KindFiles kKinds[] = {
    {"ACTIVE10.DAT", "NEW10.TXT", "ACTIVE10.BAK", "VARO_10.BAK",
     "AAAAAAA\r\n *USED*\r\nBBBBBBB\r\n", "CCCCCCC\r\nDDDDDDD and more\r\n",
     "AAAAAAA\r\nBBBBBBB\r\nCCCCCCC\r\nDDDDDDD\r\n", "0000010\r\n", "9999910\r\n"},
    {"ACTIVE25.DAT", "NEW25.TXT", "ACTIVE25.BAK", "VARO_25.BAK", " *USED*\r\nEEEEEEE\r\n",
     "FFFFFFF\r\n", "EEEEEEE\r\nFFFFFFF\r\n", "0000025\r\n", "9999925\r\n"},
};

std::string BaseDir(const ScratchDoor& door) {
  return door.door_dir() + kBaseDir;
}

// Whether a door file exists, and its bytes.
struct Contents {
  bool exists;
  std::string bytes;
  // A missing file never equals anything, not even an empty expected text.
  bool Is(const std::string& expected) const { return exists && bytes == expected; }
};

// Existence is tested before the read, so a check can treat a missing file as a state of its own
// and not as an empty file.
Contents DoorContents(const ScratchDoor& door, const std::string& name) {
  if (!door.DoorFileExists(name)) return {false, {}};
  return {true, door.ReadDoorFile(name)};
}

std::string Describe(const std::string& name, const Contents& c) {
  std::string text = name + (c.exists ? " holds \"" + c.bytes + "\"" : " is missing");
  // Puts a bar for each CR LF so that a failure message stays on one line. A replacement removes
  // one pair and creates none, so the search from the start ends. An LF without CR is left as it
  // is, which shows the difference between the two list forms.
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
    text.replace(at, 2, "|");
  return text;
}

// The fields a redemption may change; every other byte of the board's file must stay.
bool InChangedField(std::size_t offset) {
  struct Range {
    std::size_t start, size;
  };
  // Half-open ranges: a field at offset 10 with size 4 covers bytes 10 to 13. The date text takes
  // one byte more than its max characters, hence the + 1.
  const Range ranges[] = {{exitinfo::kFlagsOffset, 4},
                          {exitinfo::Credit.offset, 4},
                          {exitinfo::Security.offset, 2},
                          {exitinfo::Group.offset, 2},
                          {exitinfo::SubDate.offset, exitinfo::SubDate.max + 1}};
  return std::any_of(std::begin(ranges), std::end(ranges), [&](const Range& r) {
    return offset >= r.start && offset < r.start + r.size;
  });
}

const std::string kRegisterHead =
    " <!> VaroRA <> List of Used $10.00 SID Numbers <> VaroRA <!>\r\n"
    " <:> --------------------------------------------------- <:>\r\n"
    " <:>  SID NO - Caller Name      /   Date   /   Time      <:>\r\n"
    " <:> =================================================== <:>\r\n";

// Earlier redemptions, so that the next register line crosses a sector boundary.
const std::string kOldRegisterLines =
    " <$> 7654321 - OLD CALLER on 01-02-03 at 04:05:06\r\n"
    " <$> 7654322 - OLD CALLER on 01-02-03 at 04:05:06\r\n"
    " <$> 7654323 - OLD CALLER on 01-02-03 at 04:05:06\r\n"
    " <$> 7654324 - OLD CALLER on 01-02-03 at 04:05:06\r\n"
    " <$> 7654325 - OLD CALLER on 01-02-03 at 04:05:06\r\n";

// Counts the register lines of the SID behind the header (and the earlier lines, when the
// scenario has them); sets problem when the register is damaged. After a crash the line
// being flushed may be torn: part of it ends the register, and it does not count.
int RegisterLines(const Contents& used, Outcome outcome, std::string& problem) {
  if (!used.exists) return 0;
  // The header must be whole even after a crash: a register that exists with part of its header is
  // reported for every outcome, while a register not yet created simply counts as no lines.
  if (!used.bytes.starts_with(kRegisterHead)) {
    problem = Describe("USED10.DAT", used) + " (no whole header)";
    return 0;
  }
  std::string rest = used.bytes.substr(kRegisterHead.size());
  // The earlier lines are removed only as an unbroken block. If one of them was damaged they stay
  // in rest, fail the pattern below and are reported.
  if (rest.starts_with(kOldRegisterLines)) rest.erase(0, kOldRegisterLines.size());
  // Finds the end of the last complete line. With "line CR LF" followed by a fragment, whole is
  // the length up to and including the LF, and the fragment is cut off; without a line end whole
  // is 0 and all of rest is a fragment.
  std::size_t whole = rest.rfind("\r\n");
  whole = whole == std::string::npos ? 0 : whole + 2;
  if (whole != rest.size()) {
    // A run that ended by itself, even through its error path, must not leave a fragment; only a
    // killed one may.
    if (outcome != Outcome::kCrashed) problem = "USED10.DAT ends in a torn line";
    rest.resize(whole);
  }
  static const std::regex line(
      " <\\$> 1234567 - PAT CALLER on \\d\\d-\\d\\d-\\d\\d at \\d\\d:\\d\\d:\\d\\d");
  int count = 0;
  for (const std::string& l : SplitLines(rest)) {
    // A line that is neither the SID's nor part of the earlier block is damage, so the caller must
    // look at problem before trusting the count.
    if (std::regex_match(l, line))
      ++count;
    else
      problem = "USED10.DAT has the line \"" + l + "\"";
  }
  return count;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  // A file that cannot be opened yields an empty string, so a missing base file counts as zero
  // entries or zero bytes in the checks that follow.
  bytes << in.rdbuf();
  return bytes.str();
}

// What readers that go by the index see right after a crash: every entry of MSGIDX.BBS
// points at a whole header whose text blocks are all in MSGTXT.BBS.
std::string CheckIndexEntries(const std::string& dir) {
  std::string headers = FileBytes(dir + "MSGHDR.BBS");
  // An index entry takes 3 bytes and a header 187. The division drops a partly written last entry,
  // so just the whole entries are held against the headers.
  std::size_t entries = FileBytes(dir + "MSGIDX.BBS").size() / 3;
  std::size_t text_size = FileBytes(dir + "MSGTXT.BBS").size();
  // Headers beyond the last index entry are accepted: a reader that goes by the index does not
  // reach them. This test also keeps word() inside the header bytes.
  if (entries > headers.size() / 187) return "MSGIDX.BBS has entries without a header";
  auto word = [&](std::size_t at) {
    // Reads a little-endian 16-bit value. The casts to an unsigned byte come first because a char
    // of 0x80 or more could otherwise be extended with its sign and spoil the high byte. In the
    // loop below, offset 8 is a message's first text block and offset 10 its number of blocks:
    // start 2 with 1 block needs (2 + 1) * 256 = 768 bytes of text.
    return static_cast<std::size_t>(static_cast<std::uint8_t>(headers[at]) |
                                    static_cast<std::uint8_t>(headers[at + 1]) << 8);
  };
  for (std::size_t r = 0; r < entries; ++r)
    if ((word(r * 187 + 8) + word(r * 187 + 10)) * 256 > text_size)
      return "message " + std::to_string(r + 1) + " has text past MSGTXT.BBS";
  return "";
}

// The base as it was before, or with whole messages added in the order the door posts
// them, and MSGINFO.BBS counting exactly those. After a crash the check is made through
// the next writer: it must take a message, and the base must then read whole.
std::string CheckBase(const ScratchDoor& door, Outcome outcome) {
  static const char* const subjects[] = {"VARO", "VARO Activity", "$10.00 SID List"};
  std::size_t probe = 0;
  if (outcome == Outcome::kCrashed) {
    // Must come before the append below, which changes the files and would hide what the crash
    // left.
    if (std::string problem = CheckIndexEntries(BaseDir(door)); !problem.empty()) return problem;
    MessageHeader header;
    header.board = 1;
    header.subject = "PROBE";
    // The writer gets up to a second, and any result but kPosted fails the check: a crash must not
    // leave the base closed to later messages.
    if (int result = AppendHudsonMessage(header, {"after the crash"}, BaseDir(door),
                                         std::chrono::milliseconds(1000));
        result != kPosted)
      return "the next message is refused with code " + std::to_string(result);
    // The probe is the last message, so it is taken off the count before the door's own messages
    // are judged.
    probe = 1;
  }
  HudsonBaseContents base = ReadHudsonBase(BaseDir(door));
  if (!base.problem.empty()) return "message base: " + base.problem;
  std::size_t count = base.messages.size();
  // The first half guards the unsigned subtraction; the second allows at most the three messages a
  // redemption can post.
  if (count < probe || count - probe > std::size(subjects))
    return "message base holds " + std::to_string(count);
  std::size_t posted = count - probe;
  // A message that could not be posted is missing; the others stand in their order.
  std::size_t next_subject = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const HudsonMessageRecord& m = base.messages[i];
    std::string subject = "PROBE";
    if (i < posted) {
      // Moves on to the subject this message carries, passing over those that were not posted.
      // With "VARO" and "$10.00 SID List" in the base, the second message skips "VARO Activity"
      // and matches the third subject. A subject that comes twice or too early finds no match and
      // is reported.
      while (next_subject < std::size(subjects) && m.header.subject != subjects[next_subject])
        ++next_subject;
      if (next_subject == std::size(subjects))
        return "message " + std::to_string(i + 1) + " is out of order";
      subject = subjects[next_subject++];
    }
    // The base starts empty, so the numbers in header and index must run 1, 2, 3 without a gap.
    // The end of the text shows that its last block was written: the door's messages close with
    // two blanks and a CR, the probe with its own last word.
    if (m.header.subject != subject || m.header.number != i + 1 || m.index_number != i + 1 ||
        m.index_board != 1 || !m.text.ends_with(i < posted ? "  \r" : "crash\r"))
      return "message " + std::to_string(i + 1) + " is not whole";
  }
  const HudsonInfoRecord& info = base.info;
  // One board is in use, so its count equals the total, and the highest number equals the count.
  // The lowest is 1, or 0 for an empty base.
  if (info.total != count || info.high != count || info.low != (count ? 1 : 0) ||
      info.on_board[0] != count)
    return "MSGINFO.BBS counts " + std::to_string(info.total) + " (high " +
           std::to_string(info.high) + ") for " + std::to_string(count) + " messages";
  return "";
}

// Empty when the activity log holds the steps in this order.
std::string CheckLogSteps(const ScratchDoor& door, const std::vector<std::string>& steps) {
  std::string log = door.ReadDoorFile("VARO_01.LOG");
  std::size_t at = 0;
  for (const std::string& step : steps) {
    // The search goes on from where the step before was found, so other log lines may stand
    // between the steps but their order may not change.
    at = log.find(step, at);
    if (at == std::string::npos) return "the activity log lacks \"" + step + "\"";
  }
  return "";
}

// A completed redemption logged every step in order, and a message it could not post has
// its own error line.
std::string CheckRedemptionLog(const ScratchDoor& door) {
  // The list starts with three numbers and one is marked, so the warning must speak of 2.
  if (std::string problem = CheckLogSteps(door, {" <$> PAT CALLER used SID #1234567\r\n",
                                                 " <*> The $10 SID list contains 2 numbers!\r\n",
                                                 " <*> PAT CALLER exited VaroRA Door at ",
                                                 " <*> The record of PAT CALLER has been "
                                                 "UpDated.\r\n"});
      !problem.empty())
    return problem;
  std::string log = door.ReadDoorFile("VARO_01.LOG");
  // Cannot wrap below zero: CheckBase has run before and lets at most three messages through for a
  // completed run.
  std::size_t missing = 3 - ReadHudsonBase(BaseDir(door)).messages.size();
  bool reported = log.find(" <*> Posted message in Message Board #1\r\n") != std::string::npos;
  std::size_t errors = Occurrences(log, " <E> Could not post the ");
  // One error line is due for each message not in the base. The "Posted message" line must be
  // there exactly when neither the thank-you nor the report failed; a failed low-list warning does
  // not affect it. If the report fails, the base holds two messages, one error is logged and the
  // "Posted message" line is absent.
  if (errors != missing || reported != (log.find("thank-you message in") == std::string::npos &&
                                        log.find("activity report in") == std::string::npos))
    return "the activity log tells " + std::to_string(errors) + " failed posts for " +
           std::to_string(missing) + " missing messages";
  return "";
}

std::string DoorFileOrEmpty(const ScratchDoor& door, const std::string& name) {
  return door.DoorFileExists(name) ? door.ReadDoorFile(name) : "";
}

// Whether the completion record holds the completion of the purchase registered at date
// and time, as the door reads it (a last line without its line end counts).
bool HasCompletion(const std::string& record, const std::string& date, const std::string& time) {
  std::string key = "done\t" + kSid + "\t" + date + "\t" + time;
  // A hit in the middle of a line is no completion, so the search steps one character on and tries
  // again until the key is no longer found.
  for (std::size_t at = record.find(key); at != std::string::npos; at = record.find(key, at + 1)) {
    std::size_t end = at + key.size();
    // The key must start a line and be followed by the end of the record, a CR or a tab. Otherwise
    // a longer field that merely begins with the same time would count.
    if ((at == 0 || record[at - 1] == '\n') &&
        (end == record.size() || record[end] == '\r' || record[end] == '\t'))
      return true;
  }
  return false;
}

// Every register line of the SID either has its completion or is listed by varora
// --pending, never both, and --pending's status says whether it listed any. A completed
// run has the completion, unless its log says a step failed or a note could not be
// written.
std::string CheckCompletion(const ScratchDoor& door, Outcome outcome) {
  std::string record = DoorFileOrEmpty(door, "DONE10.DAT");
  std::string log = DoorFileOrEmpty(door, "VARO_01.LOG");
  // When the door could not write its notes it says so in the log, and the completion may then be
  // missing after a completed run too.
  bool notes_lost = log.find("DONE10.DAT could not be created") != std::string::npos ||
                    log.find("DONE10.DAT: the completion of SID") != std::string::npos;
  // A write-back or a hook that failed leaves the purchase listed, the call goes on.
  bool step_failed = log.find("could not be written back for the board") != std::string::npos ||
                     log.find("Redemption hook failed") != std::string::npos;
  // Asks the door program itself in a separate run, so its own reading of the files is compared
  // with that of HasCompletion.
  ShellResult pending =
      RunShellCommand(door.door_dir() + "varora", {"--pending", door.door_dir()}, door.node_dir());
  static const std::regex line(
      " <\\$> 1234567 - PAT CALLER on (\\d\\d-\\d\\d-\\d\\d) at "
      "(\\d\\d:\\d\\d:\\d\\d)");
  int listed_lines = 0;
  for (const std::string& l : SplitLines(DoorFileOrEmpty(door, "USED10.DAT"))) {
    std::smatch m;
    // Passes over the header, the lines of the earlier caller and a torn last line, none of which
    // stand for a purchase of this run.
    if (!std::regex_match(l, m, line)) continue;
    if (!door.DoorFileExists("DONE10.DAT")) {
      // Without a completion record the purchase is not counted as listed, so the exit status
      // expected below stays 0 for it.
      if (notes_lost) continue;
      return "a register line without a completion record";
    }
    bool complete = HasCompletion(record, m[1], m[2]);
    bool listed = pending.out.find(kSid + "\t10\tPAT CALLER\t" + std::string(m[1]) + " " +
                                   std::string(m[2]) + "\t") != std::string::npos;
    // Equal values are wrong both ways: both true means a finished purchase is still offered as
    // pending, both false means an unfinished one is lost from sight.
    if (complete == listed)
      return std::string(complete ? "completed and listed: " : "neither completed nor listed: ") +
             l + " (--pending: \"" + pending.out + "\")";
    if (outcome == Outcome::kCompleted && !complete && !notes_lost && !step_failed)
      return "a completed run lacks the completion of " + l;
    listed_lines += listed;
  }
  // The status is 1 for one or more listed purchases and 0 for none, not the number of them.
  if (pending.exit_code != (listed_lines > 0 ? 1 : 0))
    return "varora --pending exits " + std::to_string(pending.exit_code) + " for " +
           std::to_string(listed_lines) + " listed";
  return "";
}

// Chooses between a run that must create the register with its header and one that appends to a
// register already there.
enum class Register { kMissing, kWithEarlierLines };

// The directory must exist before the empty base is created in it, and the configuration names
// that same directory and board 1, where CheckBase looks for the messages.
void SetUpCall(const ScratchDoor& door, const std::string& active10, Register used10) {
  door.WriteNodeFile("EXITINFO.BBS", RecordBytes(SampleRecord()));
  door.WriteNodeFile("DORINFO1.DEF", DorinfoText("PAT", "CALLER"));
  std::filesystem::create_directory(BaseDir(door));
  CreateEmptyHudsonBase(BaseDir(door));
  door.WriteDoorFile("VARORA.CFG", ExampleConfig(BaseDir(door), "1"));
  door.WriteDoorFile("ACTIVE10.DAT", active10);
  door.WriteDoorFile("ACTIVE25.DAT", kActive25);
  if (used10 == Register::kWithEarlierLines)
    door.WriteDoorFile("USED10.DAT", kRegisterHead + kOldRegisterLines);
}

void SetUpRedemption(const ScratchDoor& door) {
  SetUpCall(door, kActive10, Register::kWithEarlierLines);
}

void SetUpRedemptionByCopy(const ScratchDoor& door) {
  SetUpCall(door, kActive10ByCopy, Register::kMissing);
}

// The fault settings reach the door through its environment, so an empty env gives an undisturbed
// run.
RunResult RunFaulty(const ScratchDoor& door, const std::vector<ScriptStep>& script,
                    const std::map<std::string, std::string>& env,
                    const std::vector<std::string>& args = {"1"}) {
  RunOptions options;
  options.env = env;
  return door.Run(args, script, options);
}

RunResult RunEntering(const ScratchDoor& door, const std::string& sid,
                      const std::map<std::string, std::string>& env,
                      const std::vector<std::string>& args = {"1"}) {
  // Answers are given as their prompts appear. "Select [" stands twice because the menu returns
  // after the SID: the first time the caller chooses 1, the second time q to leave.
  return RunFaulty(door,
                   {{"Hit <Enter> Key", "\r"},
                    {"Select [", "1"},
                    {"Enter your $10 SID", sid + "\r"},
                    {"Hit any Key", " "},
                    {"Select [", "q"}},
                   env, args);
}

RunResult RunRedemption(const ScratchDoor& door, const std::map<std::string, std::string>& env) {
  return RunEntering(door, kSid, env);
}

// Accepts the states a redemption can pass through: register line first, then the mark in the
// list, then the caller's record. A run cut short may stop between any two of these, but a later
// step without the earlier one is an error. The lists are parameters because marking in place and
// by copy share all other rules.
std::string CheckRedemptionOf(const ScratchDoor& door, Outcome outcome, const std::string& old_list,
                              const std::string& marked_list) {
  bool completed = outcome == Outcome::kCompleted;
  Contents active = DoorContents(door, "ACTIVE10.DAT");
  bool marked = active.Is(marked_list);
  // Half-marked, cut or empty lists match neither text and are refused, whatever the outcome.
  if (!marked && !active.Is(old_list)) return Describe("ACTIVE10.DAT", active);
  if (Contents other = DoorContents(door, "ACTIVE25.DAT"); !other.Is(kActive25))
    return Describe("ACTIVE25.DAT", other);

  std::string problem;
  int registered = RegisterLines(DoorContents(door, "USED10.DAT"), outcome, problem);
  if (!problem.empty()) return problem;
  if (registered > 1) return "the SID is registered " + std::to_string(registered) + " times";

  std::string record = door.ReadNodeFile("EXITINFO.BBS");
  std::string old_record = RecordBytes(SampleRecord());
  // Equal sizes are needed before the loop below, which indexes both records with one counter.
  if (record.size() != old_record.size())
    return "EXITINFO.BBS is " + std::to_string(record.size()) + " bytes";
  for (std::size_t i = 0; i < record.size(); ++i)
    if (record[i] != old_record[i] && !InChangedField(i))
      return "EXITINFO.BBS byte " + std::to_string(i) + " changed";
  bool upgraded = record != old_record;

  // Registered but not marked is allowed for an interrupted run; the reverse would use up a SID
  // without a trace of who used it.
  if (marked && registered == 0) return "the SID is marked used but not registered";
  if (registered == 1 && !marked && upgraded)
    return "the SID is registered and the record written, but the SID is not marked";
  if (upgraded && !marked) return "the record was written for an unmarked SID";
  if (completed) {
    ExitInfoRecord result;
    std::copy(record.begin(), record.end(), result.bytes.begin());
    // A completed run needs all three steps, with the credit at 200 and the security at 50 in the
    // record handed back.
    if (!marked || registered != 1 || result.Get(exitinfo::Credit) != 200 ||
        result.Get(exitinfo::Security) != 50)
      return "the redemption did not complete";
  }
  // After a crash this appends the probe message to the base. The log check at the end counts
  // messages, but it runs for completed calls, where no probe is added.
  if (std::string base = CheckBase(door, outcome); !base.empty()) return base;
  if (std::string completion = CheckCompletion(door, outcome); !completion.empty())
    return completion;
  return completed ? CheckRedemptionLog(door) : "";
}

std::string CheckRedemption(const ScratchDoor& door, Outcome outcome) {
  return CheckRedemptionOf(door, outcome, kActive10, kMarked10);
}

std::string CheckRedemptionByCopy(const ScratchDoor& door, Outcome outcome) {
  return CheckRedemptionOf(door, outcome, kActive10ByCopy, kMarked10ByCopy);
}

// A SID that is not in the list: only the low-list warning is posted, and nothing else
// changes.
RunResult RunMessagePost(const ScratchDoor& door, const std::map<std::string, std::string>& env) {
  // This number occurs in the earlier register lines but not in the active list, so the door must
  // turn it down.
  return RunEntering(door, "7654321", env);
}

std::string CheckMessagePost(const ScratchDoor& door, Outcome outcome) {
  if (Contents active = DoorContents(door, "ACTIVE10.DAT"); !active.Is(kActive10))
    return Describe("ACTIVE10.DAT", active);
  std::string problem;
  if (int registered = RegisterLines(DoorContents(door, "USED10.DAT"), outcome, problem);
      registered > 0)
    return "a SID not in the list is registered";
  // A new register line for 7654321 does not fit the pattern of 1234567, so it turns up here as a
  // problem and not in the count above.
  if (!problem.empty()) return problem;
  if (door.ReadNodeFile("EXITINFO.BBS") != RecordBytes(SampleRecord()))
    return "EXITINFO.BBS changed";
  if (std::string base = CheckBase(door, outcome); !base.empty()) return base;
  if (outcome != Outcome::kCompleted) return "";
  // A warning that could not be posted has its error line.
  if (ReadHudsonBase(BaseDir(door)).messages.empty() &&
      door.ReadDoorFile("VARO_01.LOG").find(" <E> Could not post the ") == std::string::npos)
    return "the warning is neither posted nor its failure logged";
  // All 3 numbers are still free, since nothing was marked.
  return CheckLogSteps(door, {" <X> PAT CALLER entered INVALID (7654321",
                              " <*> The $10 SID list contains 3 numbers!\r\n",
                              " <*> PAT CALLER exited VaroRA Door at "});
}

// A DOOR32.SYS call without a caller record: the upgrade reaches the board as MODUSER.DAT
// and through the sysop's hook, which notes each run in HOOK.RUN.
const std::string kModUser = "100\r\n50\r\n\r\nAB\r\n\r\n\r\n\r\n\r\n";

// Creates no message base and no EXITINFO.BBS; the check accordingly looks at MODUSER.DAT, the
// hook's file, the list and the register.
void SetUpHandOver(const ScratchDoor& door) {
  door.WriteNodeFile(
      "DOOR32.SYS",
      "0\n-1\n38400\nSynchronet BBS for Linux  Version 3.22a\n17\nPAT CALLER\nPat\n30\n60\n1\n1\n");
  door.WriteDoorFile("VARORA.CFG", ExampleConfig());
  door.WriteDoorFile("ACTIVE10.DAT", kActive10);
  door.WriteDoorFile("ACTIVE25.DAT", kActive25);
  // The hook finds its own directory through $0, so HOOK.RUN lands beside it whatever the working
  // directory is. It appends, so a second run shows as a second line. The mode set below is needed
  // for the script to be started.
  door.WriteDoorFile("hook.sh",
                     "#!/bin/sh\necho \"$VARORA_SID\" >> \"$(dirname \"$0\")/HOOK.RUN\"\n");
  ::chmod((door.door_dir() + "hook.sh").c_str(), 0755);
}

RunResult RunHandOver(const ScratchDoor& door, const std::map<std::string, std::string>& env) {
  // Copied because env is const; the fault settings in it are kept and the hook's path is added.
  std::map<std::string, std::string> with_hook = env;
  with_hook["VARORA_ON_REDEEM"] = door.door_dir() + "hook.sh";
  return RunEntering(door, kSid, with_hook, {"1", "/D:DOOR32.SYS"});
}

std::string CheckHandOver(const ScratchDoor& door, Outcome outcome) {
  Contents active = DoorContents(door, "ACTIVE10.DAT");
  bool marked = active.Is(kMarked10);
  if (!marked && !active.Is(kActive10)) return Describe("ACTIVE10.DAT", active);
  std::string problem;
  int registered = RegisterLines(DoorContents(door, "USED10.DAT"), outcome, problem);
  if (!problem.empty()) return problem;
  if (registered > 1) return "the SID is registered " + std::to_string(registered) + " times";
  if (marked && registered == 0) return "the SID is marked used but not registered";
  bool written = door.NodeFileExists("MODUSER.DAT");
  if (written && door.ReadNodeFile("MODUSER.DAT") != kModUser)
    return "MODUSER.DAT holds \"" + door.ReadNodeFile("MODUSER.DAT") + "\"";
  // The line end is part of the search, so a line counts once it is complete.
  std::size_t hook_runs = Occurrences(DoorFileOrEmpty(door, "HOOK.RUN"), kSid + "\n");
  if (hook_runs > 1) return "the hook ran " + std::to_string(hook_runs) + " times";
  // The mark has to come before both ways of handing over the upgrade, or the SID could be
  // redeemed again after the caller has got it.
  if ((written || hook_runs > 0) && !marked)
    return "the upgrade reached the board, the SID unmarked";
  if (outcome == Outcome::kCompleted) {
    // A write-back or a hook that failed is logged; the call goes on.
    std::string log = DoorFileOrEmpty(door, "VARO_01.LOG");
    bool write_back_failed = log.find("could not be written back") != std::string::npos;
    bool hook_failed = log.find("Redemption hook failed") != std::string::npos;
    // Each equality is an error because exactly one of the two must hold: the file was written or
    // its failure was logged, and the hook ran once or its failure was logged. Both true or both
    // false means the log and the disk disagree.
    if (!marked || registered != 1 || written == write_back_failed ||
        (hook_runs == 1) == hook_failed)
      return "the redemption did not complete";
  }
  return CheckCompletion(door, outcome);
}

void SetUpListUpdate(const ScratchDoor& door) {
  door.WriteNodeFile("EXITINFO.BBS", RecordBytes(SampleRecord()));
  door.WriteNodeFile("DORINFO1.DEF", DorinfoText("Sam", "Sysop"));
  door.WriteDoorFile("VARORA.CFG", ExampleConfig());
  // All four files exist for both kinds, so the update has to replace old backups and not just
  // create new ones.
  for (const KindFiles& k : kKinds) {
    door.WriteDoorFile(k.active, k.old_active);
    door.WriteDoorFile(k.vendor, k.new_vendor);
    door.WriteDoorFile(k.active_backup, k.old_active_backup);
    door.WriteDoorFile(k.vendor_backup, k.old_vendor_backup);
  }
}

RunResult RunListUpdate(const ScratchDoor& door, const std::map<std::string, std::string>& env) {
  return RunFaulty(
      door, {{"Hit <Enter> Key", "\r"}, {"Select [", "u"}, {"[Y/N]:", "y"}, {"Select [", "q"}},
      env);
}

std::string CheckListUpdate(const ScratchDoor& door, Outcome outcome) {
  bool completed = outcome == Outcome::kCompleted;
  // The kinds are judged separately: a run cut short may leave the $10 list merged and the $25
  // list untouched.
  for (const KindFiles& k : kKinds) {
    Contents active = DoorContents(door, k.active);
    Contents vendor = DoorContents(door, k.vendor);
    Contents active_backup = DoorContents(door, k.active_backup);
    Contents vendor_backup = DoorContents(door, k.vendor_backup);
    std::string state = Describe(k.active, active) + ", " + Describe(k.vendor, vendor) + ", " +
                        Describe(k.active_backup, active_backup) + ", " +
                        Describe(k.vendor_backup, vendor_backup);
    // The old vendor backup may already be gone, as it has to make way for the new one.
    bool vendor_backup_old = !vendor_backup.exists || vendor_backup.Is(k.old_vendor_backup);
    if (active.Is(k.old_active)) {
      // Not merged yet: the vendor list must still be there to merge again.
      bool active_backup_fine = !active_backup.exists || active_backup.Is(k.old_active_backup) ||
                                active_backup.Is(k.old_active);
      // Before the merge the backup of the active list may be absent, old or already new, but the
      // vendor list must be untouched.
      if (completed || !vendor.Is(k.new_vendor) || !active_backup_fine || !vendor_backup_old)
        return "not merged: " + state;
    } else if (active.Is(k.merged)) {
      // Merged, with the vendor list not yet put away: fine for an interrupted run, not for a
      // completed one.
      bool vendor_kept = vendor.Is(k.new_vendor) && vendor_backup_old;
      bool vendor_retired = !vendor.exists && vendor_backup.Is(k.new_vendor);
      // Once the active list is replaced, its former contents must be in the backup. The vendor
      // list must exist whole under one of its two names, so its numbers are not lost.
      if (!active_backup.Is(k.old_active) || !(vendor_retired || (!completed && vendor_kept)))
        return "merged: " + state;
    } else {
      return state;
    }
  }
  if (!completed) return "";
  return CheckLogSteps(door, {" <*> New $10 SID numbers successfully added to ACTIVE10.DAT\r\n",
                              " <*> New $25 SID numbers successfully added to ACTIVE25.DAT\r\n",
                              " <*> Sam Sysop exited VaroRA Door at "});
}

}  // namespace

const std::vector<FaultScenario>& FaultScenarios() {
  // Built on the first call, so the table can also be used while other files' static objects are
  // being set up. The returned reference stays valid until the program ends.
  static const std::vector<FaultScenario> scenarios = {
      {"Redemption", SetUpRedemption, RunRedemption, CheckRedemption},
      {"RedemptionByCopy", SetUpRedemptionByCopy, RunRedemption, CheckRedemptionByCopy},
      {"ListUpdate", SetUpListUpdate, RunListUpdate, CheckListUpdate},
      {"MessagePost", SetUpRedemption, RunMessagePost, CheckMessagePost},
      {"HandOver", SetUpHandOver, RunHandOver, CheckHandOver},
  };
  return scenarios;
}

std::vector<TracedCall> TraceScenario(const FaultScenario& scenario) {
  ScratchDoor door;
  scenario.set_up(door);
  // Placed above the node directory, apart from the files the door works on.
  std::string trace = door.node_dir() + "../calls.trace";
  RunResult result = scenario.run(door, {{"VARORA_FAULT_TRACE", trace}});
  // These expectations record a failure and go on, so a trace is returned even from a run that
  // went wrong.
  EXPECT_EQ(result.exit_code, 0) << StripAnsi(result.screen);
  EXPECT_EQ(scenario.check(door, Outcome::kCompleted), "");
  EXPECT_EQ(door.ReadDoorFile("VARO_01.LOG").find(" <E> "), std::string::npos)
      << door.ReadDoorFile("VARO_01.LOG");
  std::vector<TracedCall> calls;
  std::ifstream in(trace);
  std::string number;
  TracedCall call;
  // Fields are split at white space, so names and paths must not contain any. The leading number
  // is read but not kept: a call's place in the vector gives it, with call 1 at index 0.
  while (in >> number >> call.name >> call.path)
    calls.push_back(call);
  return calls;
}

std::size_t ForEachFaultPoint(
    const FaultScenario& scenario, const std::string& fault,
    const std::function<void(const ScratchDoor& door, const RunResult& result,
                             const TracedCall& call, const std::string& where)>& check,
    const std::function<bool(std::size_t point)>& chosen) {
  std::vector<TracedCall> calls = TraceScenario(scenario);
  EXPECT_FALSE(calls.empty());
  // As many runs at once as there are cores: they no longer sleep in the door's pauses.
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 4u, 16u);
  // Starts at 1 because calls are numbered from 1.
  std::atomic<std::size_t> next{1};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      // The atomic increment gives a point to one thread only. A thread stops when it draws a
      // number beyond the last call; with an empty trace that happens at once.
      for (std::size_t point; (point = next++) <= calls.size();) {
        if (chosen && !chosen(point)) continue;
        // Made inside the loop, so parallel runs share no files and a fault leaves nothing behind
        // for the next point. The door lives until check returns.
        ScratchDoor door;
        scenario.set_up(door);
        RunResult result =
            scenario.run(door, {{"VARORA_FAULT", std::to_string(point) + ":" + fault}});
        // The number was taken from the traced run, so it names the same call only if this run
        // repeats the same calls up to that point. Point 5 is described by calls[4].
        const TracedCall& call = calls[point - 1];
        // Called from several threads at once, so check must not change shared data without a
        // lock; the same goes for chosen.
        check(door, result, call,
              "call " + std::to_string(point) + " (" + call.name + " " + call.path + ") with " +
                  fault);
      }
    });
  // The threads use this function's locals by reference, so they must all have ended before it
  // returns.
  for (std::thread& thread : pool)
    thread.join();
  return calls.size();
}

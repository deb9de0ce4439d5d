/*
 * Keeps a tab-separated journal of what each SID purchase still owes the board, and turns it back
 * into states. AppendLine writes a due line with the steps and hook values, then lines for
 * outcomes and claims, then done. TakeLine replays them in file order, so a later line about a
 * step overrides an earlier one and done closes the purchase. Writer and reader share words and
 * field positions and must change together. EnsureCompletionRecord has to create the file before a
 * line can be appended.
 */
#include "sid/purchase_record.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "frame/activity_log.h"
#include "sid/register_entries.h"
#include "sid/sid_kind.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/os/replacement_file.h"

namespace {

constexpr std::string_view kFollowsLine = " <:> Follows ";
constexpr std::string_view kFromEntry = " from its entry ";
constexpr std::string_view kDueWord = "due";
constexpr std::string_view kFailedWord = "failed";
constexpr std::string_view kClaimWord = "again";
constexpr std::string_view kDoneWord = "done";

std::string CompletionPath(SidKind kind) {
  return SidFilePath(SidFiles(kind).done);
}

void LogNotWritten(SidKind kind, const PurchaseKey& key, int cause) {
  DoorLog().Write(log_marker::kError, SidFiles(kind).done + ": the completion of SID #" + key.sid +
                                          " could not be noted (" + std::strerror(cause) + ")");
}

// A line of the purchase: the word, the purchase's key, then the fields. False when it
// could not be written (logged).
bool AppendLine(SidKind kind, const PurchaseKey& key, std::string_view word,
                const std::vector<std::string>& fields) {
  // The word becomes field 0, the key fields 1 to 3, and the extra fields start at 4: TakeLine
  // relies on these indexes.
  std::string line =
      std::string(word) + "\t" + key.sid + "\t" + key.stamp.date + "\t" + key.stamp.time;
  for (const std::string& field : fields)
    line += "\t" + FieldText(field);
  std::string path = CompletionPath(kind);
  // Without its header the record would follow the register from its first entry.
  if (!FileExists(path)) {
    LogNotWritten(kind, key, ENOENT);
    return false;
  }
  try {
    AppendFlushedLine(path, line);
  } catch (const FileError&) {
    LogNotWritten(kind, key, errno);
    return false;
  }
  return true;
}

// Splits at each tab and keeps empty fields, so positions hold: a due line with no steps still has
// its drop file in field 5.
std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  for (;;) {
    std::size_t tab = line.find('\t');
    fields.emplace_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

std::optional<PurchaseStep> StepNamed(std::string_view name) {
  for (PurchaseStep step : kPurchaseSteps)
    if (StepName(step) == name) return step;
  return std::nullopt;
}

// Whether a due line holds the caller's name as its VARORA_CALLER value.
bool NamesCaller(std::string_view line, const std::string& caller) {
  std::string field = "\tVARORA_CALLER=" + caller;
  for (std::size_t at = line.find(field); at != std::string_view::npos;
       at = line.find(field, at + 1)) {
    // The match must end at a tab or at the line's end, so a search for PAT does not take a line
    // of PAT CALLER.
    std::size_t end = at + field.size();
    if (end == line.size() || line[end] == '\t') return true;
  }
  return false;
}

// One line of the record into the states; a line of another form is passed over.
void TakeLine(std::string_view line, const std::optional<std::string>& caller,
              CompletionRecord& record) {
  if (line.starts_with(kFollowsLine)) {
    // The header counts entries from 1, so "from its entry 13 on" gives 12, the number of earlier
    // entries that are not followed.
    if (std::size_t at = line.find(kFromEntry); at != std::string_view::npos)
      if (std::optional<long> entry = LeadingDecimal(line.substr(at + kFromEntry.size())))
        record.followed_from = *entry - 1;
    return;
  }
  // A call looks for its caller's purchases only: other lines are passed over unsplit.
  if (caller &&
      (line.starts_with(kDueWord) ? !NamesCaller(line, *caller) : record.purchases.empty()))
    return;
  std::vector<std::string> fields = Fields(line);
  if (fields.size() < 4 || fields[2].size() != 8 || fields[3].size() != 8) return;
  PurchaseKey key{fields[1], {fields[2], fields[3]}};
  const std::string& word = fields[0];
  if (word == kDoneWord) {
    record.purchases.erase(key);
    if (!caller) record.complete.insert(std::move(key));
    return;
  }
  if (word == kDueWord) {
    if (fields.size() < 6 || record.complete.contains(key)) return;
    PurchaseState& state = record.purchases[key];
    // The steps stand in one field, parted by blanks: "write-back hook" marks those two due and
    // leaves the record step at kNotDue. Unknown names are skipped.
    for (std::string_view rest = fields[4]; !rest.empty();) {
      std::size_t blank = rest.find(' ');
      if (std::optional<PurchaseStep> step = StepNamed(rest.substr(0, blank)))
        state.Step(*step) = StepState::kDue;
      rest = blank == std::string_view::npos ? "" : rest.substr(blank + 1);
    }
    state.drop = fields[5];
    if (caller)
      for (std::size_t i = 6; i < fields.size(); ++i)
        if (std::size_t equals = fields[i].find('='); equals != std::string::npos)
          state.values.emplace_back(fields[i].substr(0, equals), fields[i].substr(equals + 1));
    return;
  }
  auto found = record.purchases.find(key);
  if (found == record.purchases.end()) return;
  PurchaseState& state = found->second;
  // Failed and claim lines name their step in field 4; on the other lines the word itself is the
  // step's name. An empty name matches no step.
  bool about_step = word == kFailedWord || word == kClaimWord;
  std::optional<PurchaseStep> step =
      StepNamed(about_step ? (fields.size() > 4 ? fields[4] : "") : word);
  if (!step) return;
  std::size_t index = static_cast<std::size_t>(*step);
  if (word == kFailedWord) {
    // Only the exact word "again" allows a repeat; a line torn before or inside that field counts
    // as kFailed, which is only listed.
    state.steps[index] =
        fields.size() > 5 && fields[5] == "again" ? StepState::kFailedAgain : StepState::kFailed;
    state.reasons[index] = fields.size() > 6 ? fields[6] : "";
  } else if (word == kClaimWord) {
    // A claim takes the step out of kFailedAgain, so a call cut short after claiming leaves it due
    // with its outcome unknown, instead of open to another try.
    state.steps[index] = StepState::kDue;
  } else {
    state.steps[index] = StepState::kDone;
  }
}

}  // namespace

// These names are stored in the record and matched by StepNamed on reading, so renaming one makes
// lines already on disk lose that step.
std::string_view StepName(PurchaseStep step) {
  switch (step) {
    case PurchaseStep::kRecord:
      return "record";
    case PurchaseStep::kWriteBack:
      return "write-back";
    case PurchaseStep::kHook:
      return "hook";
  }
  return "";
}

std::string_view DropKindName(DropFileKind kind) {
  switch (kind) {
    case DropFileKind::kDorinfo:
      return "DORINFO";
    case DropFileKind::kDoorSys:
      return "DOOR.SYS";
    case DropFileKind::kDoor32Sys:
      return "DOOR32.SYS";
    case DropFileKind::kUnknown:
      break;
  }
  return "unknown";
}

std::string FieldText(std::string_view text) {
  std::string field(text);
  // The cast keeps bytes from 128 up, which names may hold: where char is signed they would
  // compare as negative and become question marks.
  for (char& c : field)
    if (static_cast<unsigned char>(c) < 32 || c == '\x7f') c = '?';
  return field;
}

// An existing record keeps its header, which fixed the starting entry. If the register cannot be
// counted, no record is made and later appends return false.
void EnsureCompletionRecord(SidKind kind) {
  std::string path = CompletionPath(kind);
  if (FileExists(path)) return;
  try {
    // What the register holds already was sold before purchases were followed.
    std::int64_t entries = CountRegisterEntries(SidFilePath(SidFiles(kind).used));
    ReplaceFile(path, " <!> VaroRA <> Completion of " + std::string(SidKindOf(kind).amount) +
                          " SID Purchases <> VaroRA <!>\r\n" + std::string(kFollowsLine) +
                          SidFiles(kind).used + std::string(kFromEntry) +
                          std::to_string(entries + 1) + " on\r\n");
  } catch (const FileError&) {
    DoorLog().Write(log_marker::kError, SidFiles(kind).done + " could not be created (" +
                                            std::strerror(errno) + "): purchases are not followed");
  }
}

PurchaseCompletion::PurchaseCompletion(SidKind kind, PurchaseKey key,
                                       const std::vector<PurchaseStep>& due, DropFileKind drop,
                                       const HookValues& values)
    : kind_(kind), key_(std::move(key)), left_(due) {
  std::string steps;
  for (PurchaseStep step : due)
    steps += (steps.empty() ? "" : " ") + std::string(StepName(step));
  std::vector<std::string> fields = {steps, std::string(DropKindName(drop))};
  for (const auto& [name, value] : values)
    fields.push_back(name + "=" + value);
  // The key was moved into key_, so only the member is usable here. The due line goes first
  // because the reader ignores step lines of a purchase it has no due line for.
  AppendLine(kind_, key_, kDueWord, fields);
  if (left_.empty()) AppendLine(kind_, key_, kDoneWord, {});
}

PurchaseCompletion::PurchaseCompletion(SidKind kind, PurchaseKey key,
                                       const std::vector<PurchaseStep>& left)
    : kind_(kind), key_(std::move(key)), left_(left) {}

void PurchaseCompletion::LeftToSysop(SidKind kind, const PurchaseKey& key) {
  AppendLine(kind, key, kDoneWord, {"left to the sysop (/U)"});
}

// The step's own line is written before the completion, so a cut between the two leaves the
// purchase open with this step shown as done.
void PurchaseCompletion::Done(PurchaseStep step, std::string_view detail) {
  AppendLine(kind_, key_, StepName(step), {std::string(detail)});
  std::erase(left_, step);
  if (left_.empty()) AppendLine(kind_, key_, kDoneWord, {});
}

// The step stays in left_, so this object writes no completion unless Done is called for it later.
void PurchaseCompletion::Failed(PurchaseStep step, bool again, std::string_view reason) {
  AppendLine(kind_, key_, kFailedWord,
             {std::string(StepName(step)), again ? "again" : "stays", std::string(reason)});
}

bool PurchaseCompletion::Claim(SidKind kind, const PurchaseKey& key, PurchaseStep step) {
  return AppendLine(kind, key, kClaimWord, {std::string(StepName(step))});
}

CompletionRecord ReadCompletionRecord(const std::string& path,
                                      const std::optional<std::string>& caller) {
  CompletionRecord record;
  std::optional<DoorFile> file = DoorFile::TryOpen(path, OpenMode::kRead);
  if (!file) {
    record.readable = errno == ENOENT;
    return record;
  }
  record.exists = true;
  TextReader reader(*file);
  for (std::string line; reader.ReadLine(line);)
    TakeLine(line, caller, record);
  return record;
}

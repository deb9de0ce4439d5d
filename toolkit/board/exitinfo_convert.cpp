/*
 * Translates between a board's own caller record and the 2363-byte record the door works on,
 * guided by tables of field offsets. DetectBoardLayout has to run first: it puts the board into
 * Call(), and ReadBoardRecord and BoardRecordBytes choose their layout from there. A read brings
 * the board's bytes to the layout's size and decodes them field by field. A write starts from the
 * bytes now in the file and lays the changed fields over them. A board with no table entry has its
 * record copied whole in both directions.
 */
#include "toolkit/board/exitinfo_convert.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "toolkit/board/drop_file_choice.h"
#include "toolkit/board/exitinfo_layouts.h"
#include "toolkit/os/file_error.h"
#include "toolkit/run/debug_log.h"
#include "toolkit/run/run_end.h"
#include "toolkit/run/run_environment.h"

namespace {

using exitinfo::FieldForm;
using exitinfo::MappedField;

// A null result is a normal answer, not an error: it stands for RemoteAccess 2.00 and kUnknown,
// and callers then treat the bytes as the 2.00 record itself.
const exitinfo::BoardLayout* LayoutOf(BoardType board) {
  for (const auto& layout : exitinfo::kForeignLayouts)
    if (layout.board == board) return &layout;
  return nullptr;
}

// Decoding and encoding both walk the fields through here, so a field added to a table is carried
// in both directions.
template <typename Visit>
void ForEachField(const exitinfo::BoardLayout& layout, Visit visit) {
  for (const MappedField& field : exitinfo::kCommonFields)
    visit(field);
  for (const MappedField& field : layout.extra_fields)
    visit(field);
}

// Low byte first: the bytes 2C 01 give 0x012C, which is 300. The casts through unsigned char keep
// a byte of 0x80 or more from being sign-extended into the high bits. The caller must make sure
// that both bytes exist.
unsigned LoadWord(std::string_view bytes, std::size_t offset) {
  return static_cast<unsigned char>(bytes[offset]) |
         static_cast<unsigned>(static_cast<unsigned char>(bytes[offset + 1])) << 8;
}

void StoreWord(std::string& bytes, std::size_t offset, unsigned value) {
  bytes[offset] = static_cast<char>(value & 0xff);
  bytes[offset + 1] = static_cast<char>((value >> 8) & 0xff);
}

TextField RecordText(const MappedField& field) {
  return TextField{field.record_offset, field.max};
}

// The board's field in the record's form.
void DecodeField(const MappedField& field, std::string_view bytes, ExitInfoRecord& record) {
  std::size_t at = field.board_offset;
  // Loaded before the form is looked at, so even a one-byte field needs a second byte behind it;
  // the padding in DecodeBoardRecord and the table's offsets provide that.
  auto word = static_cast<std::uint16_t>(LoadWord(bytes, at));
  switch (field.form) {
    case FieldForm::kText: {
      // A damaged length byte cannot pull in the neighbouring fields: 200 in the 35-character Name
      // is taken as 35.
      std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(bytes[at]), field.max);
      record.Set(RecordText(field), bytes.substr(at + 1, length));
      break;
    }
    case FieldForm::kFlags:
      std::memcpy(record.bytes.data() + field.record_offset, bytes.data() + at, 4);
      break;
    case FieldForm::kWord:
    case FieldForm::kInteger:  // the same two bytes, read alike by both
      record.Set(NumberField<std::uint16_t>{field.record_offset}, word);
      break;
    case FieldForm::kByte:
      record.bytes[field.record_offset] = static_cast<std::uint8_t>(bytes[at]);
      break;
    case FieldForm::kCreditWord:
      // The word is widened as unsigned, so FFFF becomes a credit of 65535 and not -1.
      record.Set(NumberField<std::int32_t>{field.record_offset}, std::int32_t{word});
      break;
    case FieldForm::kGroupByte:
      record.Set(NumberField<std::uint16_t>{field.record_offset},
                 std::uint16_t{static_cast<unsigned char>(bytes[at])});
      break;
  }
}

// Compares in the 2.00 record's widths, not the board's: a credit counts four bytes and a group
// two. Texts are compared as strings, so leftovers behind the length do not count as a change.
bool SameInRecord(const MappedField& field, const ExitInfoRecord& a, const ExitInfoRecord& b) {
  if (field.form == FieldForm::kText) return a.Get(RecordText(field)) == b.Get(RecordText(field));
  std::size_t width = field.form == FieldForm::kFlags || field.form == FieldForm::kCreditWord ? 4
                      : field.form == FieldForm::kByte                                        ? 1
                                                                                              : 2;
  return std::equal(a.bytes.begin() + static_cast<std::ptrdiff_t>(field.record_offset),
                    a.bytes.begin() + static_cast<std::ptrdiff_t>(field.record_offset + width),
                    b.bytes.begin() + static_cast<std::ptrdiff_t>(field.record_offset));
}

// The record's field in the board's form; the slots of a text behind its length stay.
void EncodeField(const MappedField& field, const ExitInfoRecord& record, std::string& bytes) {
  std::size_t at = field.board_offset;
  switch (field.form) {
    case FieldForm::kText: {
      std::string text = record.Get(RecordText(field));
      bytes[at] = static_cast<char>(text.size());
      bytes.replace(at + 1, text.size(), text);
      break;
    }
    case FieldForm::kFlags:
      std::memcpy(bytes.data() + at, record.bytes.data() + field.record_offset, 4);
      break;
    case FieldForm::kWord:
    case FieldForm::kInteger:
      StoreWord(bytes, at, record.Get(NumberField<std::uint16_t>{field.record_offset}));
      break;
    case FieldForm::kByte:
      bytes[at] = static_cast<char>(record.bytes[field.record_offset]);
      break;
    case FieldForm::kCreditWord: {
      // Clamped because keeping just the low 16 bits would turn 70000 into 4464; it becomes 65535
      // instead, and -5 becomes 0. The next read then gives the clamped value, not the one the
      // door had.
      std::int32_t credit = record.Get(NumberField<std::int32_t>{field.record_offset});
      StoreWord(bytes, at, static_cast<unsigned>(std::clamp<std::int32_t>(credit, 0, 65535)));
      break;
    }
    case FieldForm::kGroupByte: {
      std::uint16_t group = record.Get(NumberField<std::uint16_t>{field.record_offset});
      // In the same way 300 is stored as 255, where a bare cast would leave 44.
      bytes[at] = static_cast<char>(std::min<std::uint16_t>(group, 255));
      break;
    }
  }
}

bool EnvironmentSet(const char* name) {
  return !Environment().BoardVariable(name).empty();
}

const char* BoardName(BoardType board) {
  switch (board) {
    case BoardType::kRemoteAccess2:
      return "RemoteAccess 2.00";
    case BoardType::kRemoteAccess110:
      return "RemoteAccess 1.10";
    case BoardType::kQuickBbs275:
      return "QuickBBS 2.75";
    case BoardType::kSuperBbs117:
      return "SuperBBS 1.17";
    case BoardType::kQuickBbs276:
      return "QuickBBS 2.76";
    case BoardType::kQuickBbs280:
      return "QuickBBS 2.80";
    case BoardType::kUnknown:
      break;
  }
  return "unknown";
}

}  // namespace

// 644 is the one size two layouts share, so the variables settle it before the table is searched,
// and QUICK wins when both are set. With neither set the answer is kUnknown.
BoardType BoardBySize(std::uint64_t size, bool quick_set, bool sbbs_set) {
  if (size == exitinfo::kRecordSize) return BoardType::kRemoteAccess2;
  if (size == 644) {
    if (quick_set) return BoardType::kQuickBbs275;
    return sbbs_set ? BoardType::kSuperBbs117 : BoardType::kUnknown;
  }
  for (const auto& layout : exitinfo::kForeignLayouts)
    if (layout.size == size && layout.size != 644) return layout.board;
  return BoardType::kUnknown;
}

std::size_t BoardRecordSize(BoardType board) {
  const exitinfo::BoardLayout* layout = LayoutOf(board);
  return layout ? layout->size : exitinfo::kRecordSize;
}

ExitInfoRecord DecodeBoardRecord(BoardType board, std::string_view board_bytes) {
  std::string bytes(board_bytes.substr(0, BoardRecordSize(board)));
  // After this the buffer is exactly the layout's size, which the field offsets rely on: 600 bytes
  // for a 644-byte layout gain 44 zeros.
  bytes.resize(BoardRecordSize(board), '\0');
  ExitInfoRecord record;
  const exitinfo::BoardLayout* layout = LayoutOf(board);
  if (!layout) {
    std::memcpy(record.bytes.data(), bytes.data(), record.bytes.size());
    return record;
  }
  ForEachField(*layout, [&](const MappedField& field) { DecodeField(field, bytes, record); });
  return record;
}

std::string EncodeBoardRecord(BoardType board, const ExitInfoRecord& record,
                              std::string board_bytes) {
  const exitinfo::BoardLayout* layout = LayoutOf(board);
  if (!layout)
    return std::string(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
  board_bytes.resize(layout->size, '\0');
  // Only what differs from the board's own value is written: a field the door did not
  // change keeps its bytes even where they do not read back the same (a length byte
  // beyond the field, a credit word read as a 32-bit number).
  ExitInfoRecord current = DecodeBoardRecord(board, board_bytes);
  ForEachField(*layout, [&](const MappedField& field) {
    if (!SameInRecord(field, record, current)) EncodeField(field, record, board_bytes);
  });
  return board_bytes;
}

ExitInfoRecord ReadBoardRecord(DoorFile& file) {
  std::string bytes(BoardRecordSize(Call().board), '\0');
  file.ReadAt(bytes.data(), bytes.size(), 0);
  return DecodeBoardRecord(Call().board, bytes);
}

std::string BoardRecordBytes(DoorFile& file, const ExitInfoRecord& record) {
  std::string bytes;
  if (LayoutOf(Call().board)) {
    bytes.resize(BoardRecordSize(Call().board));
    file.ReadAt(bytes.data(), bytes.size(), 0);
  }
  return EncodeBoardRecord(Call().board, record, std::move(bytes));
}

void DetectBoardLayout() {
  std::string path = NodeExitInfoPath();
  std::optional<DoorFile> file = DoorFile::TryOpen(path, OpenMode::kRead);
  // Only a missing file can be a normal outcome; another error, such as denied access, is thrown
  // even when the record is optional. The early return leaves Call().board as it was.
  if (!file) {
    // A board handing over DOOR.SYS or DOOR32.SYS need not write a caller record at all.
    if (errno == ENOENT && CallerRecordOptional()) return;
    if (errno == ENOENT) EndRun(ExitCode::kExitInfoMissing);
    ThrowFileError("open", path, errno);
  }
  std::uint64_t size = file->Size();
  file->Close();
  BoardType board = BoardBySize(size, EnvironmentSet("QUICK"), EnvironmentSet("SBBS"));
  Call.Update([&](CallFacts& call) { call.board = board; });
  DebugLog("EXITINFO.BBS of " + std::to_string(size) + " bytes: " + BoardName(Call().board) +
           (LayoutOf(Call().board) ? " layout, mapped field by field" : ""));
}

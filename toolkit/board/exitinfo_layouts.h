#pragma once
// Where the fields the door uses sit in the EXITINFO.BBS of boards older than RemoteAccess
// 2.00. Only fields whose place and meaning the published layouts agree on are listed;
// every other byte of such a file is the board's and is carried through.

#include <cstddef>
#include <span>

#include "toolkit/board/call_facts.h"

namespace exitinfo {

enum class FieldForm {
  kText,        // the same text field in both records
  kFlags,       // the four flag bytes A-D
  kWord,        // a 16-bit word in both
  kInteger,     // a 16-bit signed integer in both
  kByte,        // a byte in both
  kCreditWord,  // the board's 16-bit word for the record's 32-bit Credit
  kGroupByte,   // the board's byte for the record's 16-bit Group
};

struct MappedField {
  FieldForm form;
  std::size_t record_offset;  // in the RemoteAccess 2.00 record
  std::size_t board_offset;   // in the board's file
  std::size_t max = 0;        // a text's maximum length
};

// The user part shared by RemoteAccess 1.x, QuickBBS 2.7x/2.80 and (by its makers' word
// that its user file is QuickBBS's) SuperBBS.
inline constexpr MappedField kCommonFields[] = {
    {FieldForm::kText, Name.offset, 241, Name.max},
    {FieldForm::kText, Location.offset, 277, Location.max},
    {FieldForm::kFlags, kFlagsOffset, 361},
    {FieldForm::kCreditWord, Credit.offset, 365},
    {FieldForm::kWord, Security.offset, 373},
    {FieldForm::kInteger, Elapsed.offset, 387},
    {FieldForm::kWord, ScreenLength.offset, 389},
};

// RemoteAccess 1.1x adds these.
inline constexpr MappedField kRemoteAccess110Fields[] = {
    {FieldForm::kGroupByte, Group.offset, 393},
    {FieldForm::kText, Handle.offset, 929, Handle.max},
    {FieldForm::kText, FirstDate.offset, 1046, FirstDate.max},
    {FieldForm::kText, BirthDate.offset, 1080, BirthDate.max},
    {FieldForm::kText, SubDate.offset, 1089, SubDate.max},
    {FieldForm::kByte, DateFormat.offset, 1102},
};

struct BoardLayout {
  BoardType board;
  std::size_t size;                           // the file's size, which tells the board
  std::span<const MappedField> extra_fields;  // beside kCommonFields
};

inline constexpr BoardLayout kForeignLayouts[] = {
    {BoardType::kRemoteAccess110, 1493, kRemoteAccess110Fields},
    {BoardType::kQuickBbs275, 644, {}},
    {BoardType::kSuperBbs117, 644, {}},
    {BoardType::kQuickBbs276, 702, {}},
    {BoardType::kQuickBbs280, 903, {}},
};

}  // namespace exitinfo

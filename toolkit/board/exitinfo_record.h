#pragma once
// The RemoteAccess 2.00 EXITINFO.BBS record of 2363 bytes, held in memory for the call.
// Every byte not named here is carried through unchanged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

template <typename T>
struct NumberField {
  std::size_t offset;
};

/// A Pascal text field: a length byte, then max character slots.
struct TextField {
  std::size_t offset;
  std::size_t max;
};

namespace exitinfo {

inline constexpr std::size_t kRecordSize = 2363;

inline constexpr NumberField<std::uint16_t> Baud{0};
inline constexpr NumberField<std::int32_t> TotalCalls{2};
inline constexpr TextField Name{241, 35};
inline constexpr TextField Location{277, 25};
inline constexpr TextField Address1{354, 50};
inline constexpr TextField Address2{405, 50};
inline constexpr TextField Address3{456, 50};
inline constexpr TextField Handle{507, 35};
inline constexpr TextField DataPhone{628, 15};
inline constexpr TextField VoicePhone{644, 15};
inline constexpr TextField LastTime{660, 5};
inline constexpr TextField LastDate{666, 8};
inline constexpr std::size_t kFlagsOffset = 677;  // A, B, C, D: one byte each
inline constexpr NumberField<std::int32_t> Credit{681};
inline constexpr NumberField<std::int32_t> Pending{685};
inline constexpr NumberField<std::uint16_t> MsgsPosted{689};
inline constexpr NumberField<std::uint16_t> Security{691};
inline constexpr NumberField<std::int32_t> LastRead{693};
inline constexpr NumberField<std::int32_t> NoCalls{697};
inline constexpr NumberField<std::int32_t> Uploads{701};
inline constexpr NumberField<std::int32_t> Downloads{705};
inline constexpr NumberField<std::int32_t> UploadsK{709};
inline constexpr NumberField<std::int32_t> DownloadsK{713};
inline constexpr NumberField<std::int16_t> Elapsed{721};
inline constexpr NumberField<std::uint16_t> ScreenLength{723};
inline constexpr NumberField<std::uint16_t> Group{726};
inline constexpr TextField FirstDate{1128, 8};
inline constexpr TextField BirthDate{1137, 8};
inline constexpr TextField SubDate{1146, 8};
inline constexpr NumberField<std::uint8_t> DateFormat{1157};
inline constexpr NumberField<std::uint16_t> TimeLimit{1293};
inline constexpr NumberField<std::uint16_t> NumberPages{1303};

}  // namespace exitinfo

class ExitInfoRecord {
 public:
  std::array<std::uint8_t, exitinfo::kRecordSize> bytes{};

  template <typename T>
  T Get(NumberField<T> field) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
      value |= static_cast<std::uint64_t>(bytes[field.offset + i]) << (8 * i);
    return static_cast<T>(value);
  }

  template <typename T>
  void Set(NumberField<T> field, T value) {
    auto raw = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
      bytes[field.offset + i] = static_cast<std::uint8_t>(raw >> (8 * i));
  }

  /// The text as its length byte says, the length capped at the field's maximum.
  std::string Get(TextField field) const;
  /// Stores at most field.max characters; slots behind the length are left as they were.
  void Set(TextField field, std::string_view text);

  /// Flag n of 1-32: A1 is bit 0 of byte 677, D8 bit 7 of byte 680.
  bool Flag(int number) const;
  void SetFlag(int number, bool on);
  /// The flags of one letter (0 = A ... 3 = D) as the eight characters "X-X-----".
  std::string FlagText(int letter) const;
};

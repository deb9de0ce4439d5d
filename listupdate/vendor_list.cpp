#include "listupdate/vendor_list.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <memory>
#include <string_view>

#include "toolkit/os/dos_file.h"

namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kBlockSize = 1 << 16;
// Of a trimmed line, a SID's characters and one more: enough to tell a short line.
constexpr std::size_t kKept = kEntryLength + 1;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// A UTF-16 list opens with one of these; its ASCII characters each have a NUL beside them.
constexpr std::string_view kUtf16Marks[] = {"\xFF\xFE", "\xFE\xFF"};
// The used marker as a trimmed line shows it.
constexpr std::string_view kMarkerText = kUsedMarker.substr(1);

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Where the first byte of at most 32 (a blank, a control byte, a line end) stands among the
// eight at bytes (8: none). The lowest set bit of low marks that byte exactly.
std::size_t FirstLowByte(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::uint64_t low = (word - 0x2121212121212121ull) & ~word & 0x8080808080808080ull;
  return low == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(low)) / 8;
}

// A used marker, in any case, whatever follows it: a line no caller may ever redeem.
bool IsUsedMarker(std::string_view kept) {
  if (kept.size() < kMarkerText.size()) return false;
  for (std::size_t i = 0; i < kMarkerText.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(kept[i])) != kMarkerText[i]) return false;
  return true;
}

bool IsEndOfFileByte(char c) {
  return c == kCtrlZ || c == '\r' || c == '\n' || c == '\0';
}

struct VendorLine {
  std::string_view kept;  // from the first character that is no blank, at most kKept of
                          // them, trailing blanks left out; valid until the next line
  bool text = true;       // no control byte but tab
  bool trimmed = false;   // blanks were taken off its ends
};

// The lines of a vendor list, read in large blocks, after the UTF-8 byte-order mark when
// one opens it. The list ends at the end of the file or at a Ctrl-Z.
class VendorLines {
 public:
  explicit VendorLines(const std::string& path)
      : file_(DoorFile::Open(path, OpenMode::kRead)), block_(std::make_unique<char[]>(kBlockSize)) {
    Fill();
    std::string_view start(block_.get(), size_);
    utf8_mark_ = start.starts_with(kUtf8Mark);
    if (utf8_mark_) position_ = kUtf8Mark.size();
    for (std::string_view mark : kUtf16Marks)
      utf16_ = utf16_ || start.starts_with(mark);
  }

  bool utf8_mark() const { return utf8_mark_; }
  bool utf16() const { return utf16_; }

  bool Next(VendorLine& line) {
    line.kept = {};
    line.text = true;
    line.trimmed = false;
    if (ended_) return false;
    // Nearly every line is ordinary characters ended by CR LF, CR or LF, whole in the
    // block: taken eight bytes at a time.
    if (!pending_cr_) {
      const char* begin = block_.get() + position_;
      std::size_t room = size_ - position_, length = 0;
      for (std::size_t step = 8; step == 8 && length + 8 < room; length += step)
        step = FirstLowByte(begin + length);
      if (length < room &&
          (begin[length] == '\n' || (begin[length] == '\r' && length + 1 < room))) {
        line.kept = std::string_view(begin, std::min(length, kKept));
        position_ += length + 1 + (begin[length] == '\r' && begin[length + 1] == '\n');
        ++count_;
        return true;
      }
    }
    std::string& kept = slow_line_;
    kept.clear();
    bool any = false;
    std::size_t blanks = 0;  // behind the kept characters, trailing unless more follow
    for (;;) {
      if (position_ >= size_ && !Fill()) break;
      char c = block_[position_];
      if (pending_cr_) {
        pending_cr_ = false;
        position_ += c == '\n';
        continue;
      }
      if (c == kCtrlZ) {
        mark_line_ = count_ + 1;
        ended_ = true;
        break;
      }
      ++position_;
      if (c == '\r' || c == '\n') {
        // The LF of a CR LF is taken now when it is at hand, else at the next line.
        if (c == '\r' && position_ < size_)
          position_ += block_[position_] == '\n';
        else
          pending_cr_ = c == '\r';
        any = true;
        break;
      }
      any = true;
      if (static_cast<unsigned char>(c) < 32 && c != '\t') line.text = false;
      if (IsBlank(c)) {
        if (kept.empty())
          line.trimmed = true;
        else
          ++blanks;
        continue;
      }
      for (; blanks > 0 && kept.size() < kKept; --blanks)
        kept += ' ';
      blanks = 0;
      if (kept.size() < kKept) kept += c;
    }
    line.kept = kept;
    line.trimmed = line.trimmed || blanks > 0;
    count_ += any;
    return any;
  }

  /// After the last line: the number of the line that holds a Ctrl-Z with bytes other
  /// than Ctrl-Z, CR, LF and NUL behind it, or 0.
  std::int64_t LineOfInnerCtrlZ() {
    if (mark_line_ == 0) return 0;
    ++position_;  // the Ctrl-Z
    for (;;) {
      for (; position_ < size_; ++position_)
        if (!IsEndOfFileByte(block_[position_])) return mark_line_;
      if (!Fill()) return 0;
    }
  }

 private:
  bool Fill() {
    size_ = file_.Read(block_.get(), kBlockSize);
    position_ = 0;
    return size_ > 0;
  }

  DoorFile file_;
  std::unique_ptr<char[]> block_;
  std::string slow_line_;  // a line read byte by byte, perhaps across blocks
  std::size_t size_ = 0;
  std::size_t position_ = 0;
  std::int64_t count_ = 0;      // lines read
  std::int64_t mark_line_ = 0;  // the line the Ctrl-Z stands in
  bool ended_ = false;
  bool pending_cr_ = false;  // the last line ended in CR: an LF next belongs to it
  bool utf8_mark_ = false;
  bool utf16_ = false;
};

// Each entry of the list at path: its line trimmed and cut to seven characters, the used
// markers left out.
template <typename Take>
void ForEachEntry(const std::string& path, Take take) {
  VendorLines lines(path);
  VendorLine line;
  while (lines.Next(line))
    if (!IsUsedMarker(line.kept)) take(line.kept.substr(0, kEntryLength));
}

}  // namespace

VendorListCheck CheckVendorList(const std::string& path) {
  VendorListCheck check;
  VendorLines lines(path);
  check.utf8_mark = lines.utf8_mark();
  if (lines.utf16()) {
    check.utf16 = true;
    check.bad_line = 1;
    return check;
  }
  VendorLine line;
  for (std::int64_t number = 1; lines.Next(line); ++number) {
    if (!line.text) {
      check.bad_line = number;
      return check;
    }
    if (IsUsedMarker(line.kept)) {
      ++check.used_markers;
      continue;
    }
    ++check.entries;
    if (!line.kept.empty() && line.kept.size() < kEntryLength && check.short_lines++ == 0)
      check.first_short = number;
    check.trimmed_lines = check.trimmed_lines || line.trimmed;
    check.long_lines = check.long_lines || line.kept.size() > kEntryLength;
  }
  check.bad_line = lines.LineOfInnerCtrlZ();
  return check;
}

std::vector<PackedSid> SevenCharacterEntries(const std::string& path,
                                             const VendorListCheck& check) {
  std::vector<PackedSid> sids;
  sids.reserve(static_cast<std::size_t>(check.entries));
  ForEachEntry(path, [&](std::string_view entry) {
    if (entry.size() == kEntryLength) sids.push_back(PackSid(entry));
  });
  std::sort(sids.begin(), sids.end());
  sids.erase(std::unique(sids.begin(), sids.end()), sids.end());
  sids.shrink_to_fit();
  return sids;
}

std::int64_t CopyVendorEntries(const std::string& path, const VendorListCheck& check,
                               const RedeemedSids& redeemed, SidListWriter& out) {
  if (!check.trimmed_lines && !check.long_lines && !check.utf8_mark && check.used_markers == 0 &&
      redeemed.empty()) {
    // Every line is an entry as it stands: copied the way active lists are.
    DoorFile file = DoorFile::Open(path, OpenMode::kRead);
    SidListReader(file).CopyEntries(out, std::nullopt, UsedMarkers::kKeep);
    return 0;
  }
  std::int64_t left_out = 0;
  ForEachEntry(path, [&](std::string_view entry) {
    if (redeemed.Holds(entry))
      ++left_out;
    else
      out.Add(entry);
  });
  return left_out;
}

std::int64_t CountRedeemedEntries(const std::string& path, const RedeemedSids& redeemed) {
  std::int64_t count = 0;
  if (!redeemed.empty())
    ForEachEntry(path, [&](std::string_view entry) { count += redeemed.Holds(entry); });
  return count;
}

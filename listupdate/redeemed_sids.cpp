#include "listupdate/redeemed_sids.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "sid/sid_list.h"
#include "toolkit/os/dos_file.h"
#include "toolkit/os/text_file.h"

namespace {

// A register line: " <$> ", the SID as entered, " - " and the caller. A line torn after
// its SID still names it.
constexpr std::string_view kSidLineStart = " <$> ";
constexpr std::size_t kSidLineKeep = kSidLineStart.size() + kEntryLength;

// A bit per slot, some sixteen slots per candidate: nearly every register line names a SID
// that is no candidate, and one look at its bit says so, where a search of the candidates
// would miss the cache at every step.
class CandidateFilter {
 public:
  explicit CandidateFilter(const std::vector<PackedSid>& candidates)
      : shift_(64 - std::bit_width(std::max<std::size_t>(candidates.size() * 16, 64))),
        bits_((std::size_t{1} << (64 - shift_)) / 64) {
    for (PackedSid sid : candidates) {
      std::size_t slot = Slot(sid);
      bits_[slot / 64] |= std::uint64_t{1} << (slot % 64);
    }
  }
  bool MayHold(PackedSid sid) const {
    std::size_t slot = Slot(sid);
    return (bits_[slot / 64] >> (slot % 64) & 1) != 0;
  }

 private:
  std::size_t Slot(PackedSid sid) const {
    return static_cast<std::size_t>((sid * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  int shift_;
  std::vector<std::uint64_t> bits_;
};

}  // namespace

PackedSid PackSid(std::string_view sid) {
  PackedSid packed = 0;
  std::memcpy(&packed, sid.data(), std::min(sid.size(), kEntryLength));
  return packed;
}

RedeemedSids RedeemedSids::AmongRegistered(std::vector<PackedSid> candidates,
                                           const std::string& register_path) {
  RedeemedSids redeemed;
  if (candidates.empty() || !FileExists(register_path)) return redeemed;
  CandidateFilter filter(candidates);
  std::vector<bool> found(candidates.size());
  DoorFile file = DoorFile::Open(register_path, OpenMode::kRead);
  // A caller's name may hold any byte: only the DOS end-of-file mark ends the register.
  TextReader reader(file, CtrlZ::kEndOfFileMark);
  std::string line;
  while (reader.ReadLine(line, kSidLineKeep)) {
    if (line.size() < kSidLineKeep || !line.starts_with(kSidLineStart)) continue;
    PackedSid sid = PackSid(std::string_view(line).substr(kSidLineStart.size()));
    if (!filter.MayHold(sid)) continue;
    auto at = std::lower_bound(candidates.begin(), candidates.end(), sid);
    if (at != candidates.end() && *at == sid)
      found[static_cast<std::size_t>(at - candidates.begin())] = true;
  }
  file.Close();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i)
    if (found[i]) candidates[kept++] = candidates[i];
  candidates.resize(kept);
  candidates.shrink_to_fit();
  redeemed.sids_ = std::move(candidates);
  return redeemed;
}

bool RedeemedSids::Holds(std::string_view entry) const {
  return entry.size() == kEntryLength &&
         std::binary_search(sids_.begin(), sids_.end(), PackSid(entry));
}

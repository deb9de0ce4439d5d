#pragma once
// The SIDs of a new vendor list that the kind's used register already names: sold once,
// they never go back into an active list.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A SID of seven characters as one number: equal SIDs, equal numbers.
using PackedSid = std::uint64_t;
PackedSid PackSid(std::string_view sid);

class RedeemedSids {
 public:
  RedeemedSids() = default;
  /// Those of candidates (sorted, each once) that a line of the register at register_path
  /// names; none when there is no register. Reads the register once and keeps nothing of it
  /// but the candidates found, so the memory taken follows the vendor list.
  static RedeemedSids AmongRegistered(std::vector<PackedSid> candidates,
                                      const std::string& register_path);
  bool empty() const { return sids_.empty(); }
  /// Whether entry, of seven characters, is one of them.
  bool Holds(std::string_view entry) const;

 private:
  std::vector<PackedSid> sids_;  // sorted
};

#pragma once
// The redemptions of each caller named in a used register, in bounded room.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CallerCount {
  std::string name;  // as the register writes it
  std::int64_t redemptions = 0;
};

/// Counts redemptions by name, exactly, for up to room different names; the redemptions of
/// names met once the room is full are only counted together (a register of that many
/// buyers is far beyond a board's users, and the room keeps the report's memory small).
class CallerTally {
 public:
  static constexpr std::size_t kRoom = 32768;
  explicit CallerTally(std::size_t room = kRoom);

  void Add(std::string_view name);
  /// The callers with the most redemptions, most first; a tie goes to the name met first.
  std::vector<CallerCount> Top(std::size_t count) const;
  /// Redemptions of names that found no room.
  std::int64_t untallied() const { return untallied_; }

 private:
  struct Slot {
    std::int64_t count = 0;  // 0: empty
    std::uint32_t hash = 0;
    std::uint32_t offset = 0;  // of the name in names_
    std::uint32_t length = 0;
    std::uint32_t order = 0;  // when the name was first met
  };
  void Grow();
  std::size_t room_;
  std::size_t used_ = 0;
  std::vector<Slot> slots_;
  std::string names_;
  std::int64_t untallied_ = 0;
};

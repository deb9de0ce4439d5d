/*
 * Counts redemptions per name in an open-addressed hash table with linear probing, the names
 * themselves lying end to end in one string. Add looks a name up, counts it or takes a free slot,
 * and has Grow double the table before it gets more than half full. Top then ranks the taken
 * slots. A count of 0 marks a free slot, and slots are never emptied, so a probe may stop at the
 * first free one.
 */
#include "door/report/caller_tally.h"

#include <algorithm>
#include <cstring>

namespace {

// Must be a power of two: size - 1 serves as the bit mask that wraps the probes, and doubling
// keeps it so.
constexpr std::size_t kFirstSlots = 1024;

std::uint64_t Word(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Names are short (at most 35 bytes): taken as whole words from the start, the last one the
// name's last eight bytes (overlapping the one before), so that no load reaches past the name.
std::uint32_t NameHash(std::string_view name) {
  constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
  // The length goes into the seed, so a short name padded with zero bytes does not hash like a
  // longer one that ends in them.
  std::uint64_t hash = (name.size() + 1) * kMix;
  auto mix = [&](std::uint64_t word) {
    hash = (hash ^ word) * kMix;
    hash ^= hash >> 29;
  };
  if (name.size() < 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data(), name.size());
    mix(word);
  } else {
    // A name of 20 bytes gives the words at 0 and 8, then the last at 12; one of 8 bytes skips the
    // loop.
    for (std::size_t at = 0; at + 8 < name.size(); at += 8)
      mix(Word(name.data() + at));
    mix(Word(name.data() + name.size() - 8));
  }
  // A word's high bytes reach only the product's high bits: folded down before use.
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  return static_cast<std::uint32_t>(hash);
}

// Two names of one length, word by word as NameHash takes them.
bool SameName(const char* a, const char* b, std::size_t length) {
  // Below 8 bytes the word load at length - 8 would start before the name.
  if (length < 8) return std::memcmp(a, b, length) == 0;
  std::uint64_t differ = Word(a + length - 8) ^ Word(b + length - 8);
  for (std::size_t at = 0; at + 8 < length; at += 8)
    differ |= Word(a + at) ^ Word(b + at);
  return differ == 0;
}

}  // namespace

CallerTally::CallerTally(std::size_t room) : room_(room), slots_(kFirstSlots) {}

void CallerTally::Add(std::string_view name) {
  std::uint32_t hash = NameHash(name);
  std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.count == 0) break;
    if (slot.hash == hash && slot.length == name.size() &&
        SameName(names_.data() + slot.offset, name.data(), name.size())) {
      ++slot.count;
      return;
    }
  }
  // Reached only for a name not yet in the table, so names already taken go on being counted when
  // the room is full.
  if (used_ >= room_) {
    ++untallied_;
    return;
  }
  // With 1024 slots the 513th name triggers growth, since 2 * 513 exceeds 1024. The free half also
  // guarantees that each probe loop ends.
  if (2 * (used_ + 1) > slots_.size()) Grow();
  // Grow may have changed the table's size, so the mask and the place found before no longer hold.
  mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i].count != 0)
    i = (i + 1) & mask;
  slots_[i] = Slot{1, hash, static_cast<std::uint32_t>(names_.size()),
                   static_cast<std::uint32_t>(name.size()), static_cast<std::uint32_t>(used_)};
  names_.append(name);
  ++used_;
}

void CallerTally::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.count == 0) continue;
    // The stored hash gives the new place without reading the name; offsets into names_ stay as
    // they are.
    std::size_t i = slot.hash & mask;
    while (slots_[i].count != 0)
      i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

std::vector<CallerCount> CallerTally::Top(std::size_t count) const {
  std::vector<const Slot*> taken;
  taken.reserve(used_);
  for (const Slot& slot : slots_)
    if (slot.count != 0) taken.push_back(&slot);
  auto before = [](const Slot* a, const Slot* b) {
    // The order field is unique to each name, so equal counts still rank the same way each time,
    // whatever the slot positions.
    return a->count != b->count ? a->count > b->count : a->order < b->order;
  };
  std::size_t shown = std::min(count, taken.size());
  std::partial_sort(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(shown), taken.end(),
                    before);
  std::vector<CallerCount> top;
  for (std::size_t i = 0; i < shown; ++i)
    top.push_back({names_.substr(taken[i]->offset, taken[i]->length), taken[i]->count});
  return top;
}

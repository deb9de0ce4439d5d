// Placeholders for the SID lists and the redemption.
#include "sid/redeem_sid.h"
#include "sid/sid_list.h"

void RedeemSid(SidKind, bool, std::int16_t) {}
const SidFileNames& SidFiles(SidKind) {
  static SidFileNames names;
  return names;
}
SidListLock::SidListLock(SidKind) {}
SidListLock::~SidListLock() = default;
void RegisterUsedSid(SidKind, std::string_view, std::string_view) {}
void EnsureUsedRegister(SidKind) {}

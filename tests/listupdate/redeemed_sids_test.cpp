#include "listupdate/redeemed_sids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

class RedeemedSidsTest : public ::testing::Test, protected ScratchDir {};

// A register of many blocks against many candidates: the quick rejection of most lines
// never loses one that is there, nor lets one in that is not.
TEST_F(RedeemedSidsTest, FindsExactlyTheRegisteredCandidates) {
  std::vector<PackedSid> candidates;
  for (int i = 0; i < 5000; ++i)
    candidates.push_back(PackSid(std::to_string(3000000 + i)));
  std::sort(candidates.begin(), candidates.end());
  std::string text = " <!> VaroRA <> List of Used $10.00 SID Numbers <> VaroRA <!>\r\n";
  for (int i = 0; i < 40000; ++i) {
    // Every seventh candidate registered; the other lines name SIDs of no candidate.
    int sid = i % 8 == 0 && i / 8 * 7 < 5000 ? 3000000 + i / 8 * 7 : 5000000 + i;
    text += " <$> " + std::to_string(sid) + " - Pat Caller on 12-25-26 at 10:00:00\r\n";
  }
  Write("USED10.DAT", text);
  RedeemedSids found = RedeemedSids::AmongRegistered(candidates, path() + "USED10.DAT");
  for (int i = 0; i < 5000; ++i)
    ASSERT_EQ(found.Holds(std::to_string(3000000 + i)), i % 7 == 0) << i;
  EXPECT_FALSE(found.Holds("5000001"));
  EXPECT_FALSE(found.Holds("300000"));  // a short entry is no SID of the register

  EXPECT_TRUE(RedeemedSids::AmongRegistered(candidates, path() + "NONE.DAT").empty());
  EXPECT_TRUE(RedeemedSids::AmongRegistered({}, path() + "USED10.DAT").empty());
}

}  // namespace

/*
 * Follows purchases through two files: the register, which gets a line for each SID used, and the
 * completion record DONE10.DAT, which notes how each step after it went. ReviewPurchases puts the
 * two together and lists the purchases with a step still missing. A test registers a purchase,
 * notes steps through PurchaseCompletion and checks what the review then says. The key tying the
 * files together is the SID with the time stamp that RegisterUsedSid returns.
 */
#include "sid/purchase_record.h"

#include <gtest/gtest.h>

#include "sid/incomplete_purchases.h"
#include "sid/register_entries.h"
#include "tests/sid/sid_door_dir.h"

namespace {

class PurchaseRecordTest : public SidDoorDirTest {
 protected:
  // A purchase registered now, with the completion record in place as the prompt makes it.
  PurchaseKey Register(const std::string& sid, const std::string& caller = "PAT CALLER") {
    EnsureUsedRegister(SidKind::k10);
    // Has to come after the register exists and before the new line is added: the record follows
    // the register from its next entry on, so a purchase registered earlier would not be followed.
    EnsureCompletionRecord(SidKind::k10);
    return {sid, RegisterUsedSid(SidKind::k10, sid, caller)};
  }
  std::vector<IncompletePurchase> Incomplete() {
    // Reads the files anew at each call, so a test sees the effect of the note it has just made.
    return ReviewPurchases(dir_, SidKind::k10).incomplete;
  }
};

TEST_F(PurchaseRecordTest, RegisterLinesReadBackWhateverTheNameHolds) {
  struct Case {
    std::string line;
    bool entry;
    std::string sid, caller;
  };
  // A name may itself contain " - " and " on ", so the date and time have to be found from the end
  // of the line. An empty name is valid, while a line cut short or with a letter in its time is no
  // entry.
  const Case cases[] = {
      {" <$> 1234567 - PAT CALLER on 12-25-26 at 17:40:03", true, "1234567", "PAT CALLER"},
      {" <$> 1234567 - JO - ON on THE - MOON on 01-02-03 at 04:05:06", true, "1234567",
       "JO - ON on THE - MOON"},
      {" <$> 1234567 -  on 01-02-03 at 04:05:06", true, "1234567", ""},
      {" <$> 1234567 - PAT CALLER on 12-25-26 at 17:40", false, "", ""},  // torn
      {" <$> 12345", false, "", ""},
      {" <:>  SID NO - Caller Name      /   Date   /   Time      <:>", false, "", ""},
      {" <$> 1234567 - PAT on 12-25-26 at 17:40:0x", false, "", ""},
  };
  for (const Case& c : cases) {
    std::optional<RegisterEntry> entry = ReadRegisterLine(c.line);
    ASSERT_EQ(entry.has_value(), c.entry) << c.line;
    if (!entry) continue;
    EXPECT_EQ(entry->sid, c.sid);
    EXPECT_EQ(entry->caller, c.caller);
  }
}

TEST_F(PurchaseRecordTest, PurchaseIsCompleteOnceEveryStepDueReachedTheBoard) {
  PurchaseKey key = Register("1234567");
  // The steps given here are those due for this purchase. The hook is not among them, so it is
  // never reported as missing.
  PurchaseCompletion completion(SidKind::k10, key,
                                {PurchaseStep::kRecord, PurchaseStep::kWriteBack},
                                DropFileKind::kDoor32Sys, {{"VARORA_CALLER", "PAT CALLER"}});
  completion.Done(PurchaseStep::kRecord, "EXITINFO.BBS");
  ASSERT_EQ(Incomplete().size(), 1u);
  // A step that is due but has neither Done nor Failed noted is "not known": the call may have
  // ended before or after doing it.
  EXPECT_EQ(Incomplete()[0].missing, "write-back (not known)");
  completion.Done(PurchaseStep::kWriteBack, "/node/MODUSER.DAT");
  EXPECT_TRUE(Incomplete().empty());
  PurchaseReview review = ReviewPurchases(dir_, SidKind::k10);
  EXPECT_TRUE(review.followed);
  EXPECT_EQ(review.purchases, 1);
}

TEST_F(PurchaseRecordTest, EachMissingStepSaysHowItStands) {
  PurchaseKey noted = Register("1111111");
  PurchaseCompletion completion(
      SidKind::k10, noted, {PurchaseStep::kRecord, PurchaseStep::kWriteBack, PurchaseStep::kHook},
      DropFileKind::kDoorSys,
      {{"VARORA_CALLER",
        "PAT\x1b"
        "CALLER"},
       {"VARORA_FLAGS", "AB"}});
  completion.Done(PurchaseStep::kRecord, "EXITINFO.BBS");
  // The flag tells whether the step will be tried again: with true the review adds that it is done
  // at the caller's next call, with false it gives the reason alone.
  completion.Failed(PurchaseStep::kWriteBack, true, "/node/DOOR.SYS: error 5");
  completion.Failed(PurchaseStep::kHook, false, "time-out");
  // The call ended between the register line and the first note.
  Register("2222222", "JO\tTAB");

  std::vector<IncompletePurchase> incomplete = Incomplete();
  ASSERT_EQ(incomplete.size(), 2u);
  EXPECT_EQ(incomplete[0].sid, "1111111");
  EXPECT_EQ(incomplete[0].missing,
            "write-back (failed: /node/DOOR.SYS: error 5; done again at the caller's next "
            "call), hook (failed: time-out)");
  EXPECT_EQ(incomplete[1].sid, "2222222");
  EXPECT_EQ(incomplete[1].caller, "JO?TAB");
  EXPECT_EQ(incomplete[1].missing,
            "record, write-back and hook (nothing noted after the register line)");

  CompletionRecord record = ReadCompletionRecord(dir_ + "DONE10.DAT", "PAT?CALLER");
  ASSERT_EQ(record.purchases.size(), 1u);  // the other caller's is left out
  const PurchaseState& state = record.purchases.at(noted);
  EXPECT_EQ(state.drop, "DOOR.SYS");
  // Control characters in a value are stored as "?", here for the ESC in the name, so the caller
  // is also asked for in that form above.
  EXPECT_EQ(state.values, (HookValues{{"VARORA_CALLER", "PAT?CALLER"}, {"VARORA_FLAGS", "AB"}}));
  // A later call claims the write-back: until it is done, it is not known to be.
  PurchaseCompletion::Claim(SidKind::k10, noted, PurchaseStep::kWriteBack);
  // The claim replaces the earlier failure of that step only; the hook keeps its own.
  EXPECT_EQ(Incomplete()[0].missing, "write-back (not known), hook (failed: time-out)");
}

TEST_F(PurchaseRecordTest, PurchasesRegisteredBeforeTheRecordAreNotFollowed) {
  EnsureUsedRegister(SidKind::k10);
  RegisterUsedSid(SidKind::k10, "7777777", "OLD CALLER");
  RegisterUsedSid(SidKind::k10, "8888888", "OLD CALLER");
  // Without a completion record nothing is followed, so two old purchases are not mistaken for
  // incomplete ones.
  EXPECT_FALSE(ReviewPurchases(dir_, SidKind::k10).followed);
  PurchaseKey key = Register("1234567");
  std::vector<IncompletePurchase> incomplete = Incomplete();
  ASSERT_EQ(incomplete.size(), 1u);
  EXPECT_EQ(incomplete[0].sid, "1234567");
  // Two entries were there when the record was made, hence entry 3.
  EXPECT_TRUE(Read("DONE10.DAT").ends_with(" <:> Follows USED10.DAT from its entry 3 on\r\n"));
  // Under /U the sysop applies the purchase: it is complete for the door.
  PurchaseCompletion::LeftToSysop(SidKind::k10, key);
  EXPECT_TRUE(Incomplete().empty());
}

TEST_F(PurchaseRecordTest, TornLinesArePassedOverAndTheNextBeginsALineOfItsOwn) {
  PurchaseKey key = Register("1234567");
  PurchaseCompletion completion(SidKind::k10, key, {PurchaseStep::kHook}, DropFileKind::kDorinfo,
                                {});
  // Leaves a note that breaks off after the date, without a line end, as a call cut off while
  // writing would.
  Write("DONE10.DAT", Read("DONE10.DAT") + "hook\t1234567\t" + key.stamp.date);
  EXPECT_EQ(Incomplete().at(0).missing, "hook (not known)");
  // Were this note simply appended, it would run on from the torn line and be lost with it, and
  // the hook would stay missing.
  completion.Done(PurchaseStep::kHook, "ran");
  EXPECT_TRUE(Incomplete().empty()) << Read("DONE10.DAT");
}

}  // namespace

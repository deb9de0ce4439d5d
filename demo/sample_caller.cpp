/*
 * Fills one record from two sources: name, location, sub_date and credit come from the caller
 * passed in, while phones, remaining dates, security, group and screen length are the same fixed
 * values for everyone.
 */
#include "demo/sample_caller.h"

void SetSampleCaller(ExitInfoRecord& record, const SampleCaller& caller) {
  record.Set(exitinfo::Name, caller.name);
  record.Set(exitinfo::Location, caller.location);
  record.Set(exitinfo::DataPhone, "555-0100");
  record.Set(exitinfo::VoicePhone, "555-0101");
  record.Set(exitinfo::LastDate, "03-10-95");
  record.Set(exitinfo::FirstDate, "01-02-93");
  record.Set(exitinfo::BirthDate, "07-04-70");
  record.Set(exitinfo::SubDate, caller.sub_date);
  record.Set(exitinfo::Credit, caller.credit);
  record.Set(exitinfo::Security, std::uint16_t{20});
  record.Set(exitinfo::Group, std::uint16_t{1});
  record.Set(exitinfo::ScreenLength, std::uint16_t{24});
}

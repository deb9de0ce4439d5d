#pragma once
// The caller of the demo call and of the tests: the fields of a RemoteAccess 2.x caller
// record that the door reads, shows or upgrades.

#include <cstdint>
#include <string>

#include "toolkit/board/exitinfo_record.h"

struct SampleCaller {
  std::string name = "PAT CALLER";
  std::string location = "Springfield, OR";
  std::string sub_date = "06-01-30";
  std::int32_t credit = 100;
};

/// Sets the caller's name, location, phones, dates, credit, security 20, group 1 and a
/// screen of 24 lines in record; every other byte stays as it was.
void SetSampleCaller(ExitInfoRecord& record, const SampleCaller& caller);

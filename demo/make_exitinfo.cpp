// Writes the EXITINFO.BBS a RemoteAccess 2.00 board would hand the door for the demo call:
// varora-demo-record PATH "FULL NAME"
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "demo/sample_caller.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: varora-demo-record PATH \"FULL NAME\"\n";
    return 2;
  }
  ExitInfoRecord record;
  SetSampleCaller(record,
                  {.name = argv[2], .location = "Demo Town", .sub_date = "06-01-27", .credit = 25});
  record.Set(exitinfo::Baud, std::uint16_t{0});  // a local call
  record.Set(exitinfo::TotalCalls, std::int32_t{1234});
  record.Set(exitinfo::Handle, "Demo");
  record.Set(exitinfo::LastTime, "20:15");
  record.Set(exitinfo::NoCalls, std::int32_t{42});
  record.Set(exitinfo::DateFormat, std::uint8_t{1});
  record.Set(exitinfo::TimeLimit, std::uint16_t{60});
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(record.bytes.data()),
            static_cast<std::streamsize>(record.bytes.size()));
  out.close();
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}

// Any bytes as any board's EXITINFO.BBS (the first byte picks the board): the record the
// door reads writes back as the very same bytes, and the fields the door changes read back
// as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "toolkit/board/exitinfo_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  auto board = static_cast<BoardType>(data[0] % 7);
  std::uint16_t security = static_cast<std::uint16_t>(data[1] | data[2] << 8);
  std::int32_t credit = data[3] | data[4] << 8;
  std::uint8_t flags = data[5];
  std::string bytes(reinterpret_cast<const char*>(data) + 6, size - 6);

  ExitInfoRecord record = DecodeBoardRecord(board, bytes);
  std::string whole = bytes;
  whole.resize(BoardRecordSize(board), '\0');
  if (EncodeBoardRecord(board, record, bytes) != whole) std::abort();

  record.Set(exitinfo::Security, security);
  record.Set(exitinfo::Credit, credit);
  record.SetFlag(1 + flags % 32, (flags & 0x80) != 0);
  std::string written = EncodeBoardRecord(board, record, bytes);
  if (written.size() != BoardRecordSize(board)) std::abort();
  ExitInfoRecord again = DecodeBoardRecord(board, written);
  if (again.Get(exitinfo::Security) != security || again.Get(exitinfo::Credit) != credit)
    std::abort();
  for (std::size_t i = 0; i < 4; ++i)
    if (again.bytes[exitinfo::kFlagsOffset + i] != record.bytes[exitinfo::kFlagsOffset + i])
      std::abort();
  return 0;
}

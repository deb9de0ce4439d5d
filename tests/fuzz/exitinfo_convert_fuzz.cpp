// Fuzz target: any bytes as another board's EXITINFO.BBS. Mapped in and written back
// unchanged, the board's record must come back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "toolkit/exitinfo_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr BoardType kBoards[] = {BoardType::kRemoteAccess110, BoardType::kQuickBbs275,
                                   BoardType::kSuperBbs117,     BoardType::kQuickBbs276,
                                   BoardType::kQuickBbs280,     BoardType::kRemoteAccess2};
  BoardType board = kBoards[data[0] % std::size(kBoards)];
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  bytes.resize(BoardRecordSize(board), '\0');
  ExitInfoRecord record = DecodeBoardRecord(board, bytes);
  if (EncodeBoardRecord(board, record, bytes) != bytes) std::abort();
  return 0;
}

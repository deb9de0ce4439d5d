#pragma once
// Other boards' EXITINFO.BBS, seen by the door as the RemoteAccess 2.00 record. The board's
// file is never rewritten in another layout: every read maps the board's own record into
// the 2.00 record, and every write puts the changed fields straight back into the board's
// layout, so the board finds its file as it wrote it whenever the door stops.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/board/call_facts.h"
#include "toolkit/board/exitinfo_record.h"
#include "toolkit/os/dos_file.h"

/// Tells the board whose layout the node's EXITINFO.BBS has, by its size, into Call().board.
/// Ends the run with 5 when the file is missing and the drop file needs it.
void DetectBoardLayout();

/// The board that wrote a file of this size; 644 bytes are QuickBBS 2.75 when QUICK is set,
/// else SuperBBS 1.17 when SBBS is set. Any other size is kUnknown (read as 2.00).
BoardType BoardBySize(std::uint64_t size, bool quick_set, bool sbbs_set);

/// The bytes of the board's record at the start of its file: the file's size for the boards
/// converted, 2363 for RemoteAccess 2.00 and kUnknown.
std::size_t BoardRecordSize(BoardType board);

/// The RemoteAccess 2.00 record holding the mapped fields of the board's record, zeros
/// elsewhere; for RemoteAccess 2.00 and kUnknown the record itself. Bytes missing at the
/// end of board_bytes read as zeros.
ExitInfoRecord DecodeBoardRecord(BoardType board, std::string_view board_bytes);

/// board_bytes with every mapped field whose value in record differs from the board's put
/// into the board's layout, every other byte as it was; for RemoteAccess 2.00 and
/// kUnknown the record's 2363 bytes. A credit that does not fit the board's word is
/// stored as 0 or 65535, a group above 255 as 255. The result has BoardRecordSize bytes.
std::string EncodeBoardRecord(BoardType board, const ExitInfoRecord& record,
                              std::string board_bytes);

/// Record 0 of an open EXITINFO.BBS as Call().board wrote it, in the 2.00 layout
/// (runtime error 100 when the file is too short).
ExitInfoRecord ReadBoardRecord(DoorFile& file);

/// The bytes of record 0 of an open EXITINFO.BBS with record written over it, in
/// Call().board's layout: for the converted boards only the changed fields' bytes differ
/// from the file's.
std::string BoardRecordBytes(DoorFile& file, const ExitInfoRecord& record);

// Any bytes as an active list, the SID taken from the first seven: the door's reader finds
// what the plain rule finds (tests/support/marked_list_model.h), its marked copy has the
// rule's bytes, a single match of seven characters marked in place gives the same bytes,
// and the merge's copy through the quick runs equals a copy entry by entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "sid/sid_list.h"
#include "tests/fuzz/fuzz_scratch_dir.h"
#include "tests/support/marked_list_model.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The merge's copy of the list at path, through CopyEntries or entry by entry.
std::string MergeCopy(const std::string& path, std::string_view sid, UsedMarkers used, bool quick,
                      SidListCounts& counts) {
  DoorFile in = DoorFile::Open(path, OpenMode::kRead);
  DoorFile out = DoorFile::Open(FuzzScratchDir() + "MERGED", OpenMode::kCreate);
  SidListWriter writer(out);
  SidListReader reader(in);
  if (quick) {
    counts = reader.CopyEntries(writer, sid, used);
  } else {
    for (std::string_view entry; reader.Next(entry);) {
      counts.active += entry != kUsedMarker;
      if (entry == sid) {
        writer.Add(kUsedMarker);
        ++counts.matches;
      } else if (used == UsedMarkers::kKeep || entry != kUsedMarker) {
        writer.Add(entry);
      }
    }
  }
  writer.Flush();
  out.Close();
  in.Close();
  return ReadFile(FuzzScratchDir() + "MERGED");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string_view sid = bytes.substr(0, 7);
  std::string list(bytes.substr(7));
  const std::string path = FuzzScratchDir() + "ACTIVE10.DAT";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << list;

  MarkedList want = MarkByModel(list, sid);
  DoorFile in = DoorFile::Open(path, OpenMode::kRead);
  ListScan scan = SidListReader(in).ScanList(sid);
  if ((scan.refusal != ListRefusal::kNone) != want.refused) std::abort();
  if (!want.refused) {
    if (static_cast<std::int64_t>(scan.matches.size()) != want.matches) std::abort();
    if (scan.Active() != want.active) std::abort();
    DoorFile out = DoorFile::Open(FuzzScratchDir() + "TEMP.10", OpenMode::kCreate);
    CopyMarkingUsed(in, scan.matches, out);
    out.Close();
    if (ReadFile(FuzzScratchDir() + "TEMP.10") != want.marked) std::abort();
    if (scan.matches.size() == 1 && scan.matches[0].length == kEntryLength) {
      std::string in_place = list;
      in_place.replace(scan.matches[0].offset, kEntryLength, kUsedMarker);
      if (in_place != want.marked) std::abort();
    }
  }
  in.Close();

  UsedMarkers used = list.size() % 2 == 0 ? UsedMarkers::kKeep : UsedMarkers::kDrop;
  SidListCounts quick_counts, plain_counts;
  if (MergeCopy(path, sid, used, true, quick_counts) !=
          MergeCopy(path, sid, used, false, plain_counts) ||
      quick_counts.matches != plain_counts.matches || quick_counts.active != plain_counts.active)
    std::abort();
  return 0;
}

// Any bytes as a vendor's new list: the check reads it to its end, and a list it finds to be
// text copies as lines of at most seven characters ending in CR LF, none beginning with a
// blank, no more of them than the list has lines; where no line has blanks at its ends, the
// quick copy and the copy line by line give the same bytes (but for tabs inside lines).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "listupdate/vendor_list.h"
#include "tests/fuzz/fuzz_scratch_dir.h"

namespace {

std::string Copy(const std::string& path, const VendorListCheck& check) {
  DoorFile out = DoorFile::Open(FuzzScratchDir() + "TEMPFILE.10", OpenMode::kCreate);
  SidListWriter writer(out);
  CopyVendorEntries(path, check, RedeemedSids(), writer);
  writer.Flush();
  out.Close();
  std::ifstream in(FuzzScratchDir() + "TEMPFILE.10", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view list(reinterpret_cast<const char*>(data), size);
  const std::string path = FuzzScratchDir() + "NEW10.TXT";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << list;
  VendorListCheck check = CheckVendorList(path);
  if (check.bad_line != 0) return 0;
  std::string copied = Copy(path, check);
  std::size_t lines = 0;
  for (std::size_t start = 0; start < copied.size(); ++lines) {
    std::size_t end = copied.find("\r\n", start);
    if (end == std::string::npos || end - start > kEntryLength) std::abort();
    std::string_view line = std::string_view(copied).substr(start, end - start);
    if (line.find_first_of("\r\n") != std::string_view::npos) std::abort();
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) std::abort();
    start = end + 2;
  }
  std::size_t breaks = 0;
  for (char c : list)
    breaks += c == '\r' || c == '\n';
  if (lines > breaks + 1) std::abort();
  if (!check.trimmed_lines) {
    VendorListCheck line_by_line = check;
    line_by_line.trimmed_lines = true;
    // Inside a line, the copy line by line writes a tab as a blank.
    std::string quick = copied;
    std::replace(quick.begin(), quick.end(), '\t', ' ');
    if (Copy(path, line_by_line) != quick) std::abort();
  }
  return 0;
}

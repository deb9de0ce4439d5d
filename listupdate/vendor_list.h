#pragma once
// A vendor's new SID list as the list update takes it: lines of text, each without its
// leading and trailing blanks before the seven-character rule.

#include <cstdint>
#include <string>

#include "sid/sid_list.h"

/// What a look through a whole vendor list found.
struct VendorListCheck {
  std::int64_t bad_line = 0;     // the first line that is not text (0: all of it is text)
  std::int64_t short_lines = 0;  // lines not empty but shorter than a SID once trimmed
  std::int64_t first_short = 0;  // the number of the first of them
  bool trimmed_lines = false;    // some line has blanks at its ends
};

/// Reads the list at path: a NUL byte, or a control byte other than CR, LF, tab and a
/// trailing Ctrl-Z, makes it not text. Lines are numbered from 1.
VendorListCheck CheckVendorList(const std::string& path);
/// Appends the entries of the list at path, which the check found to be text, to out: each
/// line without its leading and trailing blanks and tabs, cut to seven characters.
void CopyVendorEntries(const std::string& path, const VendorListCheck& check, SidListWriter& out);

#pragma once
// A vendor's new SID list as the list update takes it: lines of text, each without its
// leading and trailing blanks before the seven-character rule. A UTF-8 byte-order mark in
// front of the first line is no part of it; a line that begins with the used marker's text
// (in any case, whatever follows) is no entry.

#include <cstdint>
#include <string>
#include <vector>

#include "listupdate/redeemed_sids.h"
#include "sid/sid_list.h"

/// What a look through a whole vendor list found.
struct VendorListCheck {
  std::int64_t bad_line = 0;      // the first line that is not text (0: all of it is text)
  bool utf16 = false;             // a UTF-16 byte-order mark opens it: not text (line 1)
  bool utf8_mark = false;         // the UTF-8 byte-order mark opens it
  std::int64_t used_markers = 0;  // lines that are the used marker: never merged
  std::int64_t entries = 0;       // the other lines, blank ones included
  std::int64_t short_lines = 0;   // lines not empty but shorter than a SID once trimmed
  std::int64_t first_short = 0;   // the number of the first of them
  bool trimmed_lines = false;     // some line has blanks at its ends
  bool long_lines = false;        // some line is longer than a SID: only its first seven count
};

/// Reads the list at path: a UTF-16 byte-order mark, a NUL byte, or a control byte other
/// than CR, LF, tab and a trailing Ctrl-Z, makes it not text. Lines are numbered from 1.
VendorListCheck CheckVendorList(const std::string& path);
/// The entries of seven characters of the list at path, which the check found to be text,
/// packed, sorted, each once: those a caller may already have redeemed.
std::vector<PackedSid> SevenCharacterEntries(const std::string& path, const VendorListCheck& check);
/// Appends the entries of the list at path, which the check found to be text, to out: each
/// line without its leading and trailing blanks and tabs, cut to seven characters, except
/// the used markers and the entries that redeemed holds. Returns how many of the latter
/// were left out.
std::int64_t CopyVendorEntries(const std::string& path, const VendorListCheck& check,
                               const RedeemedSids& redeemed, SidListWriter& out);
/// How many entries of the list at path, which the check found to be text, redeemed holds:
/// those CopyVendorEntries leaves out.
std::int64_t CountRedeemedEntries(const std::string& path, const RedeemedSids& redeemed);

#pragma once
// What differs between the two kinds of SID: texts and files. The redemption and the record
// upgrade run one procedure over this table; the sysop's settings of a kind are
// Settings().Kind(kind).

#include <string_view>

#include "frame/door_settings.h"
#include "sid/sid_list.h"

struct SidKindItems {
  std::string_view amount;  // KindAmount: "$10.00"
  SidFileNames files;

  // Activity-log texts (the marker comes first, then the caller's name where it has one).
  std::string_view chosen_log;  // after log_marker::kStep + name: " elected to enter $10.00 SID"
  std::string_view
      missing_log;  // after log_marker::kError: "ACTIVE10.DAT ($10 SID List) is missing!"
  std::string_view invalid_close;    // the closing of the invalid-SID line: ") SID"
  std::string_view low_list_log;     // after log_marker::kStep: "The $10 SID list contains "
  std::string_view flags_log;        // after log_marker::kStep: "Setting selected Flags to ..."
  std::string_view not_updated_log;  // the /U line; the caller's name goes in at "{}"

  // Screen.
  std::string_view prompt;
  int blank_lines_before_validating;

  // The used register's first header line.
  std::string_view register_title;
};

const SidKindItems& SidKindOf(SidKind kind);

#pragma once
// The report of varora --check on standard output: sections of items, each line within 80
// columns, problems counted; colour only on a terminal.

#include <string>
#include <string_view>

#include "toolkit/run/shell_status.h"

class CheckReport {
 public:
  void Section(std::string_view title);
  /// A label and its value, the value wrapped in its column.
  void Item(std::string_view label, std::string_view value);
  /// Something a call would trip over; counted.
  void Problem(std::string_view text);
  /// Something the sysop should know, not counted.
  void Warning(std::string_view text);
  /// A plain line of the section.
  void Note(std::string_view text);
  int problems() const { return problems_; }
  /// The last line, "ready" or the number of problems; the exit status (done or not done).
  ShellStatus Finish();

 private:
  int problems_ = 0;
};

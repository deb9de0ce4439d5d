/*
 * Lays out the check's report and keeps its result. The text of items, problems, warnings and
 * notes passes through Wrapped, which breaks it into lines, and Show, which prints them in one
 * colour. Only Problem raises the counter, and Finish turns that counter into the last line and
 * the exit status, so it belongs after every section.
 */
#include "door/check/report.h"

#include <vector>

#include "toolkit/console/shell_terminal.h"

namespace {

constexpr std::size_t kColumns = 80;
constexpr std::size_t kLabelColumns = 28;

// The text in lines of at most 80 columns: the first led by first, the others by rest.
std::vector<std::string> Wrapped(std::string_view text, std::string_view first,
                                 std::string_view rest) {
  std::vector<std::string> lines;
  std::string line(first);
  // The room is unsigned, so neither lead may be longer than kColumns.
  std::size_t room = kColumns - first.size();
  while (text.size() > room) {
    // A blank at position room itself counts, which lets a line fill all 80 columns. The blank at
    // the break is then dropped.
    std::size_t cut = text.rfind(' ', room);
    if (cut == std::string_view::npos || cut == 0) cut = room;  // a long path: cut anywhere
    line.append(text.substr(0, cut));
    lines.push_back(line);
    text.remove_prefix(cut);
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    line.assign(rest);
    room = kColumns - rest.size();
  }
  line.append(text);
  lines.push_back(line);
  return lines;
}

void Show(const std::vector<std::string>& lines, ShellColour colour) {
  for (const std::string& line : lines)
    ShellWriteLn(line, colour);
}

}  // namespace

void CheckReport::Section(std::string_view title) {
  ShellWriteLn("");
  ShellWriteLn(title, ShellColour::kHeading);
}

void CheckReport::Item(std::string_view label, std::string_view value) {
  std::string first = "  " + std::string(label);
  std::string rest(kLabelColumns + 2, ' ');
  // The label "directory" makes 11 characters with its indent and is padded to 30, leaving 50 for
  // the value. A 28-character label already fills the 30 and gets one blank instead.
  if (first.size() < rest.size())
    first.resize(rest.size(), ' ');
  else
    first += ' ';
  // A label of 38 characters makes 41 with indent and blank, more than half the width, so it takes
  // a line alone and the value starts below.
  if (first.size() > kColumns / 2) {
    ShellWriteLn(first);
    first = rest;
  }
  Show(Wrapped(value, first, rest), ShellColour::kPlain);
}

void CheckReport::Problem(std::string_view text) {
  ++problems_;
  Show(Wrapped(text, "  problem: ", "           "), ShellColour::kProblem);
}

void CheckReport::Warning(std::string_view text) {
  Show(Wrapped(text, "  warning: ", "           "), ShellColour::kWarning);
}

void CheckReport::Note(std::string_view text) {
  Show(Wrapped(text, "  ", "  "), ShellColour::kPlain);
}

ShellStatus CheckReport::Finish() {
  ShellWriteLn("");
  if (problems_ == 0) {
    ShellWriteLn("ready", ShellColour::kGood);
    return ShellStatus::kDone;
  }
  ShellWriteLn(std::to_string(problems_) + (problems_ == 1 ? " problem" : " problems"),
               ShellColour::kProblem);
  return ShellStatus::kNotDone;
}

#pragma once
// The sysop's merge of newly bought vendor lists into the active lists.

#include <string_view>

/// What the sysop sees and answers while the lists are updated: the caller's screen in a
/// call (the menu key U), the shell's terminal from the command line.
class UpdateScreen {
 public:
  virtual ~UpdateScreen() = default;
  /// Shows the caution and asks; true when the sysop goes on.
  virtual bool Confirm(std::string_view prompt) = 0;
  /// Neither vendor list exists.
  virtual void NoNewLists() = 0;
  /// Before the first merge.
  virtual void StartMerges() = 0;
  virtual void Heading(std::string_view text, int colour, bool line_after) = 0;
  /// A vendor list left as it is, and why.
  virtual void ListRefused(std::string_view refusal) = 0;
  /// After each merge.
  virtual void MergeDone() = 0;
};

/// The update on the caller's screen; the sysop's name is the one from the drop file.
void UpdateSidDatabase();
/// The same procedure on another screen, logged under Call().sysop_name.
void UpdateSidDatabase(UpdateScreen& screen);

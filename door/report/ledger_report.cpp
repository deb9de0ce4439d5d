/*
 * Reads a door directory's ledger, then writes it as one JSON object or as lines of text with
 * coloured headings. A failed read returns before either form is begun.
 */
#include "door/report/ledger_report.h"

#include "door/report/ledger.h"
#include "door/report/ledger_json.h"
#include "door/report/ledger_text.h"
#include "toolkit/console/shell_terminal.h"

ShellStatus ReportLedger(const std::string& door_dir, const LedgerDates& dates, LedgerForm form) {
  Ledger ledger;
  if (std::optional<LedgerFault> fault = ReadLedger(door_dir, dates, ledger)) {
    ShellErrorLn("varora: " + fault->text);
    return fault->status;
  }
  if (form == LedgerForm::kJson) {
    ShellWriteLn(LedgerJson(ledger));
    return ShellStatus::kDone;
  }
  // JSON has no bars; block characters need a UTF-8 locale.
  ChartBars bars = ShellLocaleIsUtf8() ? ChartBars::kBlocks : ChartBars::kHashes;
  for (const LedgerLine& line : LedgerText(ledger, bars))
    ShellWriteLn(line.text, line.heading ? ShellColour::kHeading : ShellColour::kPlain);
  return ShellStatus::kDone;
}

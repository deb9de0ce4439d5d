/*
 * Keeps one constant table of texts and file names for each of the two kinds and hands out a
 * reference to the one asked for. The file names are std::string, so the tables may be built
 * during start-up, and initialisers of globals elsewhere cannot rely on them.
 */
#include "sid/sid_kind.h"

namespace {

// The initialisers must follow the field order of SidKindItems; a field left out would silently be
// empty or zero.
const SidKindItems kKind10{
    .amount = "$10.00",
    .files = {"ACTIVE10.DAT", "USED10.DAT", "TEMP.10", "TEMPFILE.10", "ACTIVE10.BAK", "VARO_10.BAK",
              "SID10.LCK", "DONE10.DAT"},
    .chosen_log = " elected to enter $10.00 SID",
    .missing_log = "ACTIVE10.DAT ($10 SID List) is missing!",
    .invalid_close = ") SID",
    .low_list_log = "The $10 SID list contains ",
    .flags_log = "Setting selected Flags to \"On\" for $10 SID",
    .not_updated_log = "The User Record was NOT UpDated",
    .prompt = "    Enter your $10 SID number or [Q]uit: ",
    .blank_lines_before_validating = 5,
    .register_title = " <!> VaroRA <> List of Used $10.00 SID Numbers <> VaroRA <!>",
};

// Not the $10 table with another amount: the closing, the not-updated line with its "{}" and the
// blank lines differ too.
const SidKindItems kKind25{
    .amount = "$25.00",
    .files = {"ACTIVE25.DAT", "USED25.DAT", "TEMP.25", "TEMPFILE.25", "ACTIVE25.BAK", "VARO_25.BAK",
              "SID25.LCK", "DONE25.DAT"},
    .chosen_log = " elected to enter $25.00 SID",
    .missing_log = "ACTIVE25.DAT ($25 SID List) is missing!",
    .invalid_close = ") SID.",
    .low_list_log = "The $25 SID list contains ",
    .flags_log = "Setting selected Flags to \"On\" for $25 SID",
    .not_updated_log = "The Record of {} was NOT UpDated.",
    .prompt = "    Enter your $25 SID number or [Q]uit: ",
    .blank_lines_before_validating = 4,
    .register_title = " <!> VaroRA <> List of Used $25.00 SID Numbers <> VaroRA <!>",
};

}  // namespace

const SidKindItems& SidKindOf(SidKind kind) {
  // A kind other than k10 gets the $25 table, so a third kind needs its own case.
  return kind == SidKind::k10 ? kKind10 : kKind25;
}

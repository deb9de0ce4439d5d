#pragma once
// The fixed notices: a framed box centred on a cleared screen, most with a "Hit any Key"
// wait.

#include <span>
#include <string_view>

void CautionBox();
void ListMissingBox();
void ValidatedBox();
void ValidatedLaterBox();
void InvalidSidBox();
/// After the key the caller's call ends (the redemption says so to the menu).
void TooManyInvalidSidsBox();
/// The caller who tried to enter "*USED*" is told off; the call then ends.
void MisuseBox();
void NoNewListsBox();
void SysopOnlyBox();

/// The lines of the caution and no-new-lists boxes, for showing them outside a call.
std::span<const std::string_view> CautionLines();
std::span<const std::string_view> NoNewListsLines();

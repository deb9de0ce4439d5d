#pragma once
// The fixed notices: a framed box centred on a cleared screen, most with a "Hit any Key"
// wait.

void CautionBox();
void ListMissingBox();
void ValidatedBox();
void ValidatedLaterBox();
void InvalidSidBox();
/// Ends the run with exit code 0 after the caller's key.
[[noreturn]] void MisuseBox();
void NoNewListsBox();
void SysopOnlyBox();

#pragma once
// Every end of a run: the exit hook, the hang-up screens and log lines, the error log, and
// the farewell of a normal call.

#include <cstdint>
#include <string>

/// The exit hook: converts EXITINFO.BBS back, records abnormal ends in VARRA<node>.ERR and
/// tells caller and sysop why the call ended.
void Trapexit();
/// Shows and logs the end for the codes of its table and ends the run with 0; other codes
/// return.
void HangUp(int code);
/// The farewell and the closing activity-log lines of a normal call.
void EndOfCall(bool record_changed);
std::string ExitReasonText(std::int16_t code);
std::string ErrorCodeText(std::int16_t code);

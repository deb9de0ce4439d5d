#pragma once
// The board's signals watched from every key wait: the RAXIT exit semaphore and the node's
// online messages, every 5 seconds. Carrier, time and inactivity are checked by the key
// wait itself.

/// The 5-second checks, now: RAXIT (ends the run with 8), then the online message.
void RunBoardChecks();
/// Runs the 5-second checks when they are due; may end the run (exit code 8).
void BoardChecksTick();
/// The checks as a fresh run has them: due at once, nothing logged or turned off yet.
void ResetBoardWatch();
/// At start: the directories named by RASEM, RA and QUICK (exit code 6 when one cannot be
/// entered; without the board's own, a local warning and message posting off).
void CheckBoardDirectories();

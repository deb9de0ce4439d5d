#pragma once
// The board's signals checked from every key wait (the RAXIT exit semaphore and the node's
// online messages, every 5 seconds) and the board's files behind them. Carrier, time and
// inactivity are checked by the key wait itself.

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/door_toolkit.h"

/// True when dir holds RAXIT<node> with any extension or none, in any letter case. A
/// directory that cannot be read holds none.
bool RaxitSemaphorePresent(const std::string& dir, std::string_view node);
/// The node's online-message file NODE<n>.RA in dir (n the node number, with or without
/// leading zeros, any letter case); empty when there is none.
std::string OnlineMessagePath(const std::string& dir, std::string_view node);
/// The lines of an online message, control bytes removed, at most a screenful.
std::vector<std::string> ReadOnlineMessage(const std::string& path);
/// The environment variable naming the board's own system directory ("RA" or "QUICK"), or
/// nothing for a board whose messages the toolkit cannot post.
const char* BoardDirectoryVariable(BoardType board);
/// The 5-second checks, now: RAXIT (ends the run with 8), then the online message.
void RunBoardChecks();

/// Runs the 5-second checks when they are due; may end the run (exit code 8).
void BoardChecksTick();
/// At start: the directories named by RASEM, RA and QUICK (exit code 6 when one cannot be
/// entered; without the board's own, a local warning and message posting off).
void CheckBoardDirectories();
/// False when message posting is off for this board (failure code 1 of PostMsg).
bool MessagePostingAvailable();

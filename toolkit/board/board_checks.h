#pragma once
// The board's files behind its signals to a running door: the RAXIT exit semaphore and the
// node's online messages, and the directories the board names for its own files.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/board/call_facts.h"

/// The width of an online message's lines.
inline constexpr std::size_t kOnlineMessageWidth = 79;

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
/// False when message posting is off for this board (failure code 1 of PostMsg).
bool MessagePostingAvailable();

#pragma once
// Finding a file in a directory by a rule of its own (any letter case, a name pattern), as
// DOS found them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// The first name in dir (empty: the current directory) that match accepts, or empty. A
/// directory that cannot be read holds none; unless it is missing, that is noted.
std::string FindEntry(const std::string& dir, const std::function<bool(std::string_view)>& match);
/// Every name in dir that match accepts, sorted, under the same rules as FindEntry.
std::vector<std::string> FindEntries(const std::string& dir,
                                     const std::function<bool(std::string_view)>& match);

#pragma once
// The sysop's program run after each redemption that upgraded the caller, for boards that
// read nothing back: VARORA_ON_REDEEM names it (an absolute path).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// True when VARORA_ON_REDEEM names a hook.
bool RedemptionHookSet();

/// Runs the hook, when one is set, with the redemption's values added to its environment,
/// and logs how it went. A hook that fails or hangs (killed after 30 seconds) is logged and
/// nothing else: the redemption stands and the call goes on. A caller who hangs up meanwhile
/// ends the call as a lost carrier at once; the hook goes on alone up to its limit. False
/// when a hook is set and did not run to a good end.
bool RunRedemptionHook(std::string_view sid,
                       const std::vector<std::pair<std::string, std::string>>& values);

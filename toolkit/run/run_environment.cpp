/*
 * Copies the environment variables the door uses into one RunEnvironment, so that later code reads
 * owned strings and does not call getenv again.
 */
#include "toolkit/run/run_environment.h"

#include <cstdlib>
#include <utility>

#include "toolkit/text/text.h"

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  // getenv returns null for an unset variable, and a std::string must not be built from null.
  return value ? value : "";
}

}  // namespace

std::string_view RunEnvironment::BoardVariable(std::string_view name) const {
  auto found = board_variables.find(name);
  // The view points into the map's own string, so it must not outlive this entry.
  return found == board_variables.end() ? std::string_view() : std::string_view(found->second);
}

RunEnvironment ReadEnvironment() {
  RunEnvironment environment;
  environment.door_dir = Variable("VARORA_DIR");
  // PATH does not go through Variable, so an unset PATH stays nullopt and can be told from an
  // empty one.
  if (const char* path = std::getenv("PATH")) environment.search_path = path;
  environment.debug_log_on = UpperStr(Variable("VARORA_DEBUG")) == "ON";
  environment.buffered_output = UpperStr(Variable("OUTBUFF")) == "ON";
  environment.line = Variable("VARORA_LINE");
  environment.charset = Variable("VARORA_CHARSET");
  environment.LcAll = Variable("LC_ALL");
  environment.LcCtype = Variable("LC_CTYPE");
  environment.lang = Variable("LANG");
  environment.redemption_hook = Variable("VARORA_ON_REDEEM");
  environment.vendor_phone = Variable("VARORA_VENDOR_PHONE");
  environment.sysop = Variable("VARORA_SYSOP");
  environment.time_units = Variable("VARORA_TIME_UNITS");
  environment.synchronet_node = !Variable("SBBSCTRL").empty();
  // Empty values are not stored, so BoardVariable answers alike for unset and empty.
  for (const char* name : {"RA", "QUICK", "SBBS", "RASEM"})
    if (std::string value = Variable(name); !value.empty())
      environment.board_variables[name] = std::move(value);
  return environment;
}

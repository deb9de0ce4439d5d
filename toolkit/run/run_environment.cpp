#include "toolkit/run/run_environment.h"

#include <cstdlib>
#include <utility>

#include "toolkit/text/text.h"

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string_view RunEnvironment::BoardVariable(std::string_view name) const {
  auto found = BoardVariables.find(name);
  return found == BoardVariables.end() ? std::string_view() : std::string_view(found->second);
}

RunEnvironment ReadEnvironment() {
  RunEnvironment environment;
  environment.DoorDir = Variable("VARORA_DIR");
  if (const char* path = std::getenv("PATH")) environment.SearchPath = path;
  environment.DebugLogOn = UpperStr(Variable("VARORA_DEBUG")) == "ON";
  environment.BufferedOutput = UpperStr(Variable("OUTBUFF")) == "ON";
  environment.Line = Variable("VARORA_LINE");
  environment.Charset = Variable("VARORA_CHARSET");
  environment.LcAll = Variable("LC_ALL");
  environment.LcCtype = Variable("LC_CTYPE");
  environment.Lang = Variable("LANG");
  environment.RedemptionHook = Variable("VARORA_ON_REDEEM");
  environment.VendorPhone = Variable("VARORA_VENDOR_PHONE");
  environment.Sysop = Variable("VARORA_SYSOP");
  environment.TimeUnits = Variable("VARORA_TIME_UNITS");
  environment.SynchronetNode = !Variable("SBBSCTRL").empty();
  for (const char* name : {"RA", "QUICK", "SBBS", "RASEM"})
    if (std::string value = Variable(name); !value.empty())
      environment.BoardVariables[name] = std::move(value);
  return environment;
}

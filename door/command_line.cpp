#include "door/command_line.h"

#include "frame/door_settings.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/text/number_rule.h"

namespace {

void ApplySwitch(char letter, DoorSettings& settings, ToolkitSwitches& switches) {
  switch (letter) {
    case 'A':
      settings.AddSecurity = true;
      break;
    case 'B':
      switches.BufferedOutput = true;
      break;
    case 'C':
      switches.OnlineMessageCheck = true;
      break;
    case 'D':
      switches.DoorSysSwitch = true;
      break;
    case 'M':
      switches.MultiNodeSwitch = true;
      break;
    case 'U':
      settings.UpdateRecord = false;
      break;
    case 'Z':
      switches.DebugLogOn = true;
      break;
    default:
      break;  // any other letter is ignored without a message
  }
}

// "/D:<path>" in either case: the path as written, the first one given.
bool ReadDropFileSwitch(const std::string& parameter, ToolkitSwitches& switches) {
  if (parameter.size() < 3 || parameter[0] != '/' || UpperStr(parameter.substr(1, 1)) != "D" ||
      parameter[2] != ':')
    return false;
  if (!switches.DropFileSwitch) switches.DropFileSwitch = parameter.substr(3);
  return true;
}

}  // namespace

bool ReadCommandLine(const std::vector<std::string>& arguments, DoorSettings& settings,
                     ToolkitSwitches& switches) {
  // Buffered output is left as the environment set it; everything else only the switches
  // turn on.
  settings.AddSecurity = false;
  settings.UpdateRecord = true;
  settings.NotifySwitch = false;
  switches.OnlineMessageCheck = false;
  switches.DoorSysSwitch = false;
  switches.DropFileSwitch.reset();
  switches.MultiNodeSwitch = false;
  switches.RaxitCheck = false;
  switches.DebugLogOn = false;

  std::string node = arguments.empty() ? std::string() : LeftStr(arguments[0], 4);
  std::int32_t number = ReadNumber(node);
  if (number < 1 || number > 999) return false;

  settings.NodeNumberText = TrimTrailing(node);
  settings.NodeFileText = LeftStr(settings.NodeNumberText, 3);
  if (settings.NodeFileText.size() == 1) settings.NodeFileText = "0" + settings.NodeFileText;

  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (ReadDropFileSwitch(arguments[i], switches)) continue;
    std::string parameter = UpperStr(LeftStr(arguments[i], 2));
    if (parameter.size() == 2 && parameter[0] == '/') ApplySwitch(parameter[1], settings, switches);
  }
  return true;
}

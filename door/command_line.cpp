#include "door/command_line.h"

#include "frame/door_settings.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/text/number_rule.h"

namespace {

void ApplySwitch(char letter, DoorSettings& settings) {
  switch (letter) {
    case 'A':
      settings.AddSecurity = true;
      break;
    case 'B':
      StartUpSwitches().BufferedOutput = true;
      break;
    case 'C':
      StartUpSwitches().OnlineMessageCheck = true;
      break;
    case 'D':
      StartUpSwitches().DoorSysSwitch = true;
      break;
    case 'M':
      StartUpSwitches().MultiNodeSwitch = true;
      break;
    case 'U':
      settings.UpdateRecord = false;
      break;
    case 'Z':
      StartUpSwitches().DebugLogOn = true;
      break;
    default:
      break;  // any other letter is ignored without a message
  }
}

// "/D:<path>" in either case: the path as written, the first one given.
bool ReadDropFileSwitch(const std::string& parameter) {
  if (parameter.size() < 3 || parameter[0] != '/' || UpperStr(parameter.substr(1, 1)) != "D" ||
      parameter[2] != ':')
    return false;
  if (!Switches().DropFileSwitch) StartUpSwitches().DropFileSwitch = parameter.substr(3);
  return true;
}

}  // namespace

void ReadCommandLine(DoorSettings& settings) {
  // Buffered output is left as the environment set it; everything else only the switches
  // turn on.
  settings.AddSecurity = false;
  settings.UpdateRecord = true;
  settings.NotifySwitch = false;
  StartUpSwitches().OnlineMessageCheck = false;
  StartUpSwitches().DoorSysSwitch = false;
  StartUpSwitches().DropFileSwitch.reset();
  StartUpSwitches().MultiNodeSwitch = false;
  StartUpSwitches().RaxitCheck = false;
  StartUpSwitches().DebugLogOn = false;

  const std::vector<std::string>& arguments = Program().Arguments;
  std::string node = arguments.empty() ? std::string() : LeftStr(arguments[0], 4);
  std::int32_t number = ReadNumber(node);
  if (number < 1 || number > 999) EndRun(ExitCode::kBadNodeNumber);

  settings.NodeNumberText = TrimTrailing(node);
  settings.NodeFileText = LeftStr(settings.NodeNumberText, 3);
  if (settings.NodeFileText.size() == 1) settings.NodeFileText = "0" + settings.NodeFileText;
  StartUpProgram().NodeText = settings.NodeFileText;

  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (ReadDropFileSwitch(arguments[i])) continue;
    std::string parameter = UpperStr(LeftStr(arguments[i], 2));
    if (parameter.size() == 2 && parameter[0] == '/') ApplySwitch(parameter[1], settings);
  }
}

#include "door/command_line.h"

#include "door/door_state.h"
#include "door/number_rule.h"
#include "toolkit/door_toolkit.h"

namespace {

void ApplySwitch(char letter) {
  switch (letter) {
    case 'A':
      Door.AddSecurity = true;
      break;
    case 'B':
      Toolkit.BufferedOutput = true;
      break;
    case 'C':
      Toolkit.OnlineMessageCheck = true;
      break;
    case 'D':
      Toolkit.DoorSysSwitch = true;
      break;
    case 'M':
      Toolkit.MultiNodeSwitch = true;
      break;
    case 'U':
      Door.UpdateRecord = false;
      break;
    case 'Z':
      Toolkit.DebugLogOn = true;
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
  if (!Toolkit.DropFileSwitch) Toolkit.DropFileSwitch = parameter.substr(3);
  return true;
}

}  // namespace

void ReadCommandLine() {
  // Buffered output is left as the environment set it; everything else only the switches
  // turn on.
  Door.AddSecurity = false;
  Door.UpdateRecord = true;
  Door.NotifySwitch = false;
  Toolkit.OnlineMessageCheck = false;
  Toolkit.DoorSysSwitch = false;
  Toolkit.DropFileSwitch.reset();
  Toolkit.MultiNodeSwitch = false;
  Toolkit.RaxitCheck = false;
  Toolkit.DebugLogOn = false;

  const std::vector<std::string>& arguments = Toolkit.Arguments;
  std::string node = arguments.empty() ? std::string() : LeftStr(arguments[0], 4);
  std::int32_t number = ReadNumber(node);
  if (number < 1 || number > 999) EndRun(ExitCode::kBadNodeNumber);

  Door.NodeNumberText = TrimTrailing(node);
  Door.NodeFileText = LeftStr(Door.NodeNumberText, 3);
  if (Door.NodeFileText.size() == 1) Door.NodeFileText = "0" + Door.NodeFileText;
  Toolkit.NodeText = Door.NodeFileText;

  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (ReadDropFileSwitch(arguments[i])) continue;
    std::string parameter = UpperStr(LeftStr(arguments[i], 2));
    if (parameter.size() == 2 && parameter[0] == '/') ApplySwitch(parameter[1]);
  }
}

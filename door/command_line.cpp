/*
 * Turns the program's arguments into a node number and a set of switches. ReadCommandLine first
 * resets what the switches control, then checks the node number in the first argument, and only
 * then reads the rest. Each later argument is tried as a drop file path before it is tried as a
 * switch letter.
 */
#include "door/command_line.h"

#include "frame/door_settings.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/text/number_rule.h"

namespace {

void ApplySwitch(char letter, DoorSettings& settings, ToolkitSwitches& switches) {
  switch (letter) {
    case 'A':
      settings.add_security = true;
      break;
    case 'B':
      switches.buffered_output = true;
      break;
    case 'C':
      switches.online_message_check = true;
      break;
    case 'D':
      switches.door_sys_switch = true;
      break;
    case 'M':
      switches.multi_node_switch = true;
      break;
    case 'U':
      settings.update_record = false;
      break;
    case 'Z':
      switches.debug_log_on = true;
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
  // A second path is ignored but still answered with true; otherwise it would go on to be read as
  // the plain /D switch.
  if (!switches.drop_file_switch) switches.drop_file_switch = parameter.substr(3);
  return true;
}

}  // namespace

bool ReadCommandLine(const std::vector<std::string>& arguments, DoorSettings& settings,
                     ToolkitSwitches& switches) {
  // Buffered output is left as the environment set it; everything else only the switches
  // turn on.
  settings.add_security = false;
  settings.update_record = true;
  settings.notify_switch = false;
  switches.online_message_check = false;
  switches.door_sys_switch = false;
  switches.drop_file_switch.reset();
  switches.multi_node_switch = false;
  switches.raxit_check = false;
  switches.debug_log_on = false;

  // Only the first four characters count, and no arguments at all give an empty node text.
  std::string node = arguments.empty() ? std::string() : LeftStr(arguments[0], 4);
  std::int32_t number = ReadNumber(node);
  if (number < 1 || number > 999) return false;

  settings.node_number_text = TrimTrailing(node);
  // The form for file names has at least two characters: "7" becomes "07", while "12" and "123"
  // stay as they are.
  settings.node_file_text = LeftStr(settings.node_number_text, 3);
  if (settings.node_file_text.size() == 1) settings.node_file_text = "0" + settings.node_file_text;

  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (ReadDropFileSwitch(arguments[i], switches)) continue;
    // Only the slash and one letter are looked at, in either case, so "/debug" acts as "/D".
    // Arguments without a slash are passed over.
    std::string parameter = UpperStr(LeftStr(arguments[i], 2));
    if (parameter.size() == 2 && parameter[0] == '/') ApplySwitch(parameter[1], settings, switches);
  }
  return true;
}

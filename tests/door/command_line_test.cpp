/*
 * Feeds argument lists to ReadCommandLine and checks the node texts, the switches and the drop
 * file path that come out. Read resets the two file-level objects, presets some fields, parses,
 * and returns seven switches as one comparable value. What that value leaves out is looked up in
 * settings and switches afterwards, so such a check has to come before the next Read overwrites
 * them.
 */
#include "door/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/door_settings.h"
#include "tests/fresh_run.h"
#include "toolkit/door_toolkit.h"

namespace {

// The defaults are what a node argument alone gives, so update_record starts true and /U clears
// it. Read fills the members by position: a new or moved member needs the same change in its
// return.
struct SwitchSet {
  bool add_security = false, buffered = false, online_check = false, door_sys = false,
       multi_node = false, update_record = true, debug = false;
  bool operator==(const SwitchSet&) const = default;
};

class CommandLineTest : public FreshRunTest {};

// The settings the last Read filled in.
DoorSettings settings;

// The switches the last Read gave.
ToolkitSwitches switches;

SwitchSet Read(const std::vector<std::string>& arguments, bool buffered_from_environment = false) {
  settings = DoorSettings{};
  switches = ToolkitSwitches{};
  switches.buffered_output = buffered_from_environment;
  // Preset to show that parsing clears it: {"2"} alone expects debug false. Buffered output is
  // treated differently and survives from the environment.
  switches.debug_log_on = true;  // as VARORA_DEBUG=ON leaves it
  // These two start true so that the checks after the call prove ReadCommandLine wrote false, and
  // did not just leave a default.
  switches.raxit_check = true;
  settings.notify_switch = true;
  EXPECT_TRUE(ReadCommandLine(arguments, settings, switches));
  EXPECT_FALSE(switches.raxit_check);
  EXPECT_FALSE(settings.notify_switch);
  return {settings.add_security,    switches.buffered_output,   switches.online_message_check,
          switches.door_sys_switch, switches.multi_node_switch, settings.update_record,
          switches.debug_log_on};
}

TEST_F(CommandLineTest, NodeTexts) {
  struct Case {
    std::string argument, number_text, file_text;
  };
  // The number text is the argument unchanged. The file text has two or three characters here: 7
  // is padded to 07, 0999 is cut to its first three, and +7 is long enough as it stands.
  const Case cases[] = {
      {"7", "7", "07"},      {"12", "12", "12"}, {"123", "123", "123"}, {"0999", "0999", "099"},
      {"999", "999", "999"}, {"1", "1", "01"},   {"$A", "$A", "$A"},    {"+7", "+7", "+7"},
  };
  for (const Case& c : cases) {
    Read({c.argument});
    EXPECT_EQ(settings.node_number_text, c.number_text) << c.argument;
    EXPECT_EQ(settings.node_file_text, c.file_text) << c.argument;
  }
}

TEST_F(CommandLineTest, SwitchSet) {
  SwitchSet none;
  auto with = [](auto change) {
    SwitchSet s;
    change(s);
    return s;
  };
  struct Case {
    std::vector<std::string> arguments;
    SwitchSet expected;
  };
  // Letter case and text after the letter make no difference for /A, a repeated /U does not switch
  // back, and unknown or empty arguments are passed over without failing the parse.
  const Case cases[] = {
      {{"2"}, none},
      {{"2", "/A"}, with([](SwitchSet& s) { s.add_security = true; })},
      {{"2", "/a"}, with([](SwitchSet& s) { s.add_security = true; })},
      {{"2", "/Axyz"}, with([](SwitchSet& s) { s.add_security = true; })},
      {{"2", "/Q", "A", "/", "x/A", ""}, none},
      {{"2", "/D", "/U"}, with([](SwitchSet& s) {
         s.door_sys = true;
         s.update_record = false;
       })},
      {{"2", "/b", "/c", "/m", "/z"},
       with([](SwitchSet& s) { s.buffered = s.online_check = s.multi_node = s.debug = true; })},
      {{"2", "/u", "/U"}, with([](SwitchSet& s) { s.update_record = false; })},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(Read(c.arguments) == c.expected) << testing::PrintToString(c.arguments);
  // Buffered output set by the environment stays on.
  EXPECT_TRUE(Read({"2"}, true).buffered);
}

TEST_F(CommandLineTest, DropFilePathAsWritten) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> path;
    bool door_sys;
  };
  // The first path given wins over a later one. An empty path after the colon is still a path,
  // distinct from nullopt, while /D and /Dx set door_sys and give no path.
  const Case cases[] = {
      {{"2", "/D:/bbs/Node 2/door32.sys"}, "/bbs/Node 2/door32.sys", false},
      {{"2", "/d:temp/DOOR.SYS", "/D:other"}, "temp/DOOR.SYS", false},
      {{"2", "/D:"}, "", false},
      {{"2", "/D", "/Dx"}, std::nullopt, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.arguments).door_sys, c.door_sys) << testing::PrintToString(c.arguments);
    EXPECT_EQ(switches.drop_file_switch, c.path) << testing::PrintToString(c.arguments);
  }
}

}  // namespace

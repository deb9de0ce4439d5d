#include "door/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sid/door_settings.h"
#include "tests/fresh_run.h"
#include "toolkit/door_toolkit.h"

namespace {

struct Switches {
  bool add_security = false, buffered = false, online_check = false, door_sys = false,
       multi_node = false, update_record = true, debug = false;
  bool operator==(const Switches&) const = default;
};

class CommandLineTest : public FreshRunTest {};

// The settings the last Read filled in.
DoorSettings settings;

Switches Read(const std::vector<std::string>& arguments, bool buffered_from_environment = false) {
  settings = DoorSettings{};
  ResetToolkit();
  Toolkit.Arguments = arguments;
  Toolkit.BufferedOutput = buffered_from_environment;
  Toolkit.DebugLogOn = true;  // as VARORA_DEBUG=ON leaves it
  Toolkit.RaxitCheck = true;
  settings.NotifySwitch = true;
  ReadCommandLine(settings);
  EXPECT_FALSE(Toolkit.RaxitCheck);
  EXPECT_FALSE(settings.NotifySwitch);
  return {settings.AddSecurity,  Toolkit.BufferedOutput,  Toolkit.OnlineMessageCheck,
          Toolkit.DoorSysSwitch, Toolkit.MultiNodeSwitch, settings.UpdateRecord,
          Toolkit.DebugLogOn};
}

TEST_F(CommandLineTest, NodeTexts) {
  struct Case {
    std::string argument, number_text, file_text;
  };
  const Case cases[] = {
      {"7", "7", "07"},      {"12", "12", "12"}, {"123", "123", "123"}, {"0999", "0999", "099"},
      {"999", "999", "999"}, {"1", "1", "01"},   {"$A", "$A", "$A"},    {"+7", "+7", "+7"},
  };
  for (const Case& c : cases) {
    Read({c.argument});
    EXPECT_EQ(settings.NodeNumberText, c.number_text) << c.argument;
    EXPECT_EQ(settings.NodeFileText, c.file_text) << c.argument;
    EXPECT_EQ(Toolkit.NodeText, c.file_text) << c.argument;
  }
}

TEST_F(CommandLineTest, Switches) {
  Switches none;
  auto with = [](auto change) {
    Switches s;
    change(s);
    return s;
  };
  struct Case {
    std::vector<std::string> arguments;
    Switches expected;
  };
  const Case cases[] = {
      {{"2"}, none},
      {{"2", "/A"}, with([](Switches& s) { s.add_security = true; })},
      {{"2", "/a"}, with([](Switches& s) { s.add_security = true; })},
      {{"2", "/Axyz"}, with([](Switches& s) { s.add_security = true; })},
      {{"2", "/Q", "A", "/", "x/A", ""}, none},
      {{"2", "/D", "/U"}, with([](Switches& s) {
         s.door_sys = true;
         s.update_record = false;
       })},
      {{"2", "/b", "/c", "/m", "/z"},
       with([](Switches& s) { s.buffered = s.online_check = s.multi_node = s.debug = true; })},
      {{"2", "/u", "/U"}, with([](Switches& s) { s.update_record = false; })},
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
  const Case cases[] = {
      {{"2", "/D:/bbs/Node 2/door32.sys"}, "/bbs/Node 2/door32.sys", false},
      {{"2", "/d:temp/DOOR.SYS", "/D:other"}, "temp/DOOR.SYS", false},
      {{"2", "/D:"}, "", false},
      {{"2", "/D", "/Dx"}, std::nullopt, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.arguments).door_sys, c.door_sys) << testing::PrintToString(c.arguments);
    EXPECT_EQ(Toolkit.DropFileSwitch, c.path) << testing::PrintToString(c.arguments);
  }
}

}  // namespace

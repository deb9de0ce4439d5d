// Who the sysop is, the one caller who gets the hidden menu key U: the name the drop file
// gives for the sysop, or VARORA_SYSOP; a drop file that names none gives no one the key.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/door_process.h"
#include "tests/support/door_sys_text.h"

namespace {

struct SysopCase {
  std::string name;
  std::string drop_file;  // its name in the node directory
  std::string text;
  std::string varora_sysop;  // empty: unset
  bool list_update;          // U reaches the list update (else the sysop-only box)
  friend void PrintTo(const SysopCase& value, std::ostream* out) { *out << value.name; }
};

std::string Door32For(const std::string& caller) {
  return "2\r\n-1\r\n115200\r\nMy Board\r\n2\r\n" + caller +
         "\r\nCaller1\r\n30\r\n546\r\n1\r\n7\r\n";
}

std::string DoorSysFor(std::size_t count, const std::string& caller, const std::string& sysop) {
  return DoorSys(count, "\r\n", {{1, "COM1:"}, {10, caller}, {19, "60"}, {35, sysop}, {36, ""}});
}

class SysopNameTest : public ::testing::TestWithParam<SysopCase> {};

TEST_P(SysopNameTest, HiddenKey) {
  const SysopCase& c = GetParam();
  ScratchDoor door;
  door.WriteDoorFile("VARORA.CFG", ExampleConfig());
  door.WriteDoorFile("ACTIVE10.DAT", "");
  door.WriteDoorFile("ACTIVE25.DAT", "");
  door.WriteNodeFile(c.drop_file, c.text);
  if (c.drop_file == "DORINFO1.DEF")
    door.WriteNodeFile("EXITINFO.BBS", RecordBytes(SampleRecord()));
  RunOptions options;
  options.input_end = InputEnd::kHangUp;
  if (!c.varora_sysop.empty()) options.env["VARORA_SYSOP"] = c.varora_sysop;
  RunResult result = door.Run({"7", "/D:" + door.node_dir() + c.drop_file},
                              {{"Hit <Enter> Key", "\r"}, {"Select [", "U"}}, options);
  EXPECT_EQ(result.exit_code, 0);
  std::string screen = StripAnsi(result.screen);
  EXPECT_EQ(screen.find("Are you sure you want to continue?") != std::string::npos, c.list_update)
      << screen;
  EXPECT_EQ(screen.find("SysOp Only") != std::string::npos, !c.list_update) << screen;
}

INSTANTIATE_TEST_SUITE_P(
    DropFiles, SysopNameTest,
    ::testing::Values(
        // A caller who signed up with the real name "Sysop" is no sysop.
        SysopCase{"Door32CallerNamedSysop", "door32.sys", Door32For("Sysop"), "", false},
        SysopCase{"Door32WithVaroraSysop", "door32.sys", Door32For("Board Sysop"), " board sysop ",
                  true},
        SysopCase{"Door32OtherThanVaroraSysop", "door32.sys", Door32For("Sysop"), "Board Sysop",
                  false},
        SysopCase{"DoorSys52Line35", "DOOR.SYS", DoorSysFor(52, "SAM SYSOP", "Sam Sysop"), "",
                  true},
        SysopCase{"DoorSys52OtherCaller", "DOOR.SYS", DoorSysFor(52, "SYSOP", "Sam Sysop"), "",
                  false},
        // Synchronet's 31-line form: 21 blank lines after line 31, no sysop.
        SysopCase{
            "DoorSys31CallerNamedSysop", "DOOR.SYS",
            DoorSys(31, "\n", {{1, "COM1:"}, {10, "SYSOP"}, {19, "60"}}) + std::string(21, '\n'),
            "", false},
        SysopCase{"VaroraSysopWinsOverDorinfo", "DORINFO1.DEF", DorinfoText("Sam", "Sysop"),
                  "Other Name", false}),
    [](const auto& info) { return info.param.name; });

}  // namespace

// How a call ends: the farewell, carrier loss, a runtime error; the activity and error logs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <ostream>
#include <regex>

#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"
#include "tests/support/occurrences.h"
#include "toolkit/run/version.h"

namespace {

using frame::DoorLines;
using frame::Literal;
using frame::Matches;

TEST(CallEndTest, NormalCallsAppendToTheActivityLog) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  door.WriteNodeFile("DORINFO1.DEF", DorinfoText("Pat", "Caller"));
  // The caller picks the $10 kind, leaves the SID prompt with Q, then the menu with Q.
  const std::vector<ScriptStep> script = {{"Hit <Enter> Key", "\r"},
                                          {"Select [", "1"},
                                          {"Enter your $10 SID number or [Q]uit: ", "Q\r"},
                                          {"Select [", "q"}};
  for (int call = 0; call < 2; ++call) {
    RunResult result = door.Run({"7"}, script);
    EXPECT_EQ(result.exit_code, 0);
    std::size_t farewell = result.screen.find("Thanks Pat, for using " + kDoorTitle);
    ASSERT_NE(farewell, std::string::npos);
    // The screen is cleared after the farewell (form feed, or ANSI erase).
    std::string after = result.screen.substr(farewell);
    EXPECT_TRUE(after.find('\f') != std::string::npos ||
                after.find("\x1b[2J") != std::string::npos);
  }
  const std::vector<std::string> call = {
      "",
      " <\\*> Pat Caller entering VaroRA Door on DATE at TIME",
      " <\\*> Reading EXITINFO\\.BBS",
      " <\\*> Reading the VaroRA v2\\.01 Configuration file",
      " <\\*> Pat Caller viewing Main Menu\\.",
      " <\\*> Pat Caller elected to enter \\$10\\.00 SID",
      " <Q> Pat Caller quit before entering SID",
      " <\\*> Pat Caller exited VaroRA Door at TIME",
  };
  // The first call created the file with its title lines; the second appended below.
  std::vector<std::string> expected = {
      " <!>  VaroRA      \\*           Activity  Log           \\*      VaroRA  <!>",
      " <:> " + std::string(63, '=') + " <:>"};
  expected.insert(expected.end(), call.begin(), call.end());
  expected.insert(expected.end(), call.begin(), call.end());
  std::vector<std::string> log = DoorLines(door, "VARO_07.LOG");
  ASSERT_EQ(log.size(), expected.size());
  for (std::size_t i = 0; i < log.size(); ++i)
    EXPECT_TRUE(Matches(log[i], expected[i])) << "line " << i << ": " << log[i];
  EXPECT_TRUE(door.ReadDoorFile("VARO_07.LOG").ends_with("\r\n"));
  EXPECT_FALSE(door.DoorFileExists("VARRA07.ERR"));
}

struct CarrierLoss {
  std::string where;
  std::vector<ScriptStep> script;
  bool saw_menu;
  friend void PrintTo(const CarrierLoss& value, std::ostream* out) { *out << value.where; }
};

class CarrierLossTest : public ::testing::TestWithParam<CarrierLoss> {};

TEST_P(CarrierLossTest, IsLoggedAndEndsWithZero) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  RunOptions hang_up;
  hang_up.input_end = InputEnd::kHangUp;
  for (int call = 0; call < 2; ++call) {
    RunResult result = door.Run({"7"}, GetParam().script, hang_up);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(StripAnsi(result.screen).find("Thanks "), std::string::npos);
  }
  std::vector<std::string> log = DoorLines(door, "VARO_07.LOG");
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], " <-> Carrier Lost.  User dropped carrier.");
  EXPECT_EQ(log[log.size() - 1], " <*> Closing VaroRA Door and exiting...");
  std::string text = door.ReadDoorFile("VARO_07.LOG");
  EXPECT_EQ(text.find("exited VaroRA Door"), std::string::npos);
  EXPECT_EQ(Occurrences(text, "viewing Main Menu."), GetParam().saw_menu ? 2u : 0u);

  // The first loss on the node created the error log with its header; the second appended.
  std::vector<std::string> errors = DoorLines(door, "VARRA07.ERR");
  ASSERT_EQ(errors.size(), 7u);
  EXPECT_EQ(errors[0], std::string(22, ' ') + kDoorTitle + " ERROR LOG for Node #7");
  EXPECT_EQ(errors[1], " <*> " + std::string(70, '=') + " <*>");
  EXPECT_EQ(errors[2], " ");
  for (std::size_t entry : {3u, 5u}) {
    EXPECT_TRUE(Matches(errors[entry], " <!> DATE  TIME   Carrier Lost")) << errors[entry];
    EXPECT_EQ(errors[entry + 1], " <*> " + std::string(70, '-') + " <*>");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, CarrierLossTest,
    ::testing::Values(CarrierLoss{"OpeningPause", {{"Hit <Enter> Key", ""}}, false},
                      CarrierLoss{"Menu", {{"Hit <Enter> Key", "\r"}, {"Select [", ""}}, true}),
    [](const auto& info) { return info.param.where; });

TEST(CallEndTest, ErrorLogAfterACarrierLossAndARuntimeError) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  RunOptions hang_up;
  hang_up.input_end = InputEnd::kHangUp;
  EXPECT_EQ(door.Run({"7"}, {{"Hit <Enter> Key", "\r"}, {"Select [", ""}}, hang_up).exit_code, 0);
  // A caller record of no size any board writes cannot be read as a record: the runtime
  // error keeps its number as the exit code.
  door.WriteNodeFile("EXITINFO.BBS", RecordBytes(SampleRecord()).substr(0, 1000));
  EXPECT_EQ(door.Run({"7", "/Z"}, frame::QuitAtMenu()).exit_code, 100);
  const std::string cause = door.node_dir() + "EXITINFO.BBS: read: the file ends too soon";

  const std::vector<std::string> expected = {
      "                      VaroRA v2\\.01 ERROR LOG for Node #7",
      " <\\*> =+ <\\*>",
      " ",
      " <!> DATE  TIME   Carrier Lost",
      " <\\*> -+ <\\*>",
      " <!> DATE  TIME   Error : 100 \\([0-9A-F]{4}:[0-9A-F]{4}\\)",
      " <!> DATE  TIME   I/O ERROR : Disk read error, read past EoF on Typed File!",
      // The line added after the old ones: which file, what was done, and why it failed.
      " <!> " + Literal(cause),
      " <\\*> -+ <\\*>",
  };
  std::vector<std::string> errors = DoorLines(door, "VARRA07.ERR");
  ASSERT_EQ(errors.size(), expected.size());
  for (std::size_t i = 0; i < errors.size(); ++i)
    EXPECT_TRUE(Matches(errors[i], expected[i])) << "line " << i << ": " << errors[i];
  EXPECT_EQ(errors[1].size(), 79u);
  EXPECT_EQ(errors[4].size(), 79u);
  // The debug log has the same, and where in the source it was raised.
  EXPECT_TRUE(std::regex_search(
      door.ReadDoorFile("DEBUG07.LOG"),
      std::regex("Runtime error 100: " + Literal(cause) + R"( \(exitinfo_[a-z]+\.cpp:\d+\))")));
}

TEST(CallEndTest, UnenterableBoardDirectoryEndsAtOnce) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  RunOptions options;
  options.env["RASEM"] = door.node_dir() + "no-such-directory";
  RunResult result = door.Run({"7"}, frame::QuitAtMenu(), options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(StripAnsi(result.screen).find("Hit <Enter> Key"), std::string::npos);
  std::vector<std::string> errors = DoorLines(door, "VARRA07.ERR");
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_TRUE(Matches(errors[3], " <!> DATE  TIME   Directory Change/Read Error")) << errors[3];
}

TEST(CallEndTest, SemaphoreForcesTheExit) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  std::string semaphores = door.node_dir() + "sem";
  std::filesystem::create_directory(semaphores);
  std::string config = ExampleConfig();
  config.replace(config.find("Semaphore directory="), 20, "Semaphore directory=" + semaphores);
  door.WriteDoorFile("VARORA.CFG", config);
  door.WriteNodeFile("sem/RAXIT07.FLG", "");
  // The caller sits at the menu; the board's semaphore ends the call.
  RunResult result = door.Run({"7"}, {{"Hit <Enter> Key", "\r"}});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(StripAnsi(result.screen).find("Forced Exit by Test BBS Event..."), std::string::npos);
  std::vector<std::string> log = DoorLines(door, "VARO_07.LOG");
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], " <S> RAXIT Semaphore has forced exit...");
  EXPECT_EQ(log[log.size() - 1], " <*> Closing VaroRA Door and exiting...");
  std::vector<std::string> errors = DoorLines(door, "VARRA07.ERR");
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_TRUE(Matches(errors[3], " <!> DATE  TIME   Forced Exit via RAXIT Semaphore!"))
      << errors[3];
}

// The calls of a call that quits at the menu, traced on the fault-injecting build.
std::vector<std::pair<std::string, std::string>> TracedCalls(const ScratchDoor& door) {
  std::string trace = door.node_dir() + "trace.txt";
  RunOptions tracing;
  tracing.env = {{"VARORA_FAULT_TRACE", trace}};
  EXPECT_EQ(door.Run({"7"}, frame::QuitAtMenu(), tracing).exit_code, 0);
  std::vector<std::pair<std::string, std::string>> calls;
  std::ifstream in(trace);
  long number;
  std::string name, path;
  while (in >> number >> name >> path)
    calls.emplace_back(name, path);
  std::filesystem::remove(trace);
  return calls;
}

// An allocation that fails inside a call, once the activity log is open: a runtime error
// as a file's failure is, through the exit procedure and the error log.
TEST(CallEndTest, ThrowInsideACallIsARuntimeError) {
  ScratchDoor door;
  door.SetUpCall(SampleRecord());
  auto calls = TracedCalls(door);
  std::size_t point = 0;
  bool log_open = false;
  for (std::size_t i = 0; i < calls.size() && point == 0; ++i) {
    if (calls[i].first == "open" && calls[i].second.ends_with("/VARO_07.LOG")) log_open = true;
    if (log_open && calls[i].first == "open" && calls[i].second.ends_with("/VARORA.CFG"))
      point = i + 1;
  }
  ASSERT_GT(point, 0u);
  std::filesystem::remove(door.door_dir() + "VARO_07.LOG");
  RunOptions options;
  options.env = {{"VARORA_FAULT", std::to_string(point) + ":bad_alloc"}};
  RunResult result = door.Run({"7", "/Z"}, frame::QuitAtMenu(), options);
  EXPECT_EQ(result.exit_code, 203);
  const std::vector<std::string> expected = {
      " <!> DATE  TIME   Error : 203 \\([0-9A-F]{4}:[0-9A-F]{4}\\)",
      " <!> DATE  TIME   FATAL ERROR : Heap overflow! \\(Not enough memory to run\\)",
      " <!> out of memory: std::bad_alloc",
      " <\\*> -+ <\\*>",
  };
  std::vector<std::string> errors = DoorLines(door, "VARRA07.ERR");
  ASSERT_EQ(errors.size(), 3 + expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(Matches(errors[3 + i], expected[i])) << errors[3 + i];
  std::vector<std::string> log = DoorLines(door, "VARO_07.LOG");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), " <E> out of memory: std::bad_alloc");
  EXPECT_NE(door.ReadDoorFile("DEBUG07.LOG").find("Runtime error 203: out of memory"),
            std::string::npos);
}

// A door directory that is read-only or full: the entry the error log cannot take goes to
// standard error, for the board's own log, and to the local console.
TEST(CallEndTest, ErrorLogThatCannotBeWrittenGoesToStandardError) {
  const std::string entry = "Cannot find Configuration file!  See Instructions.";
  // The run of a door without its VARORA.CFG, traced to find the error log's calls.
  auto prepare = [](ScratchDoor& door) {
    door.SetUpCall(SampleRecord());
    std::filesystem::remove(door.door_dir() + "VARORA.CFG");
  };
  ScratchDoor traced;
  prepare(traced);
  auto calls = TracedCalls(traced);
  long open_call = 0, write_call = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const auto& [name, path] = calls[i];
    if (!path.ends_with("/VARRA07.ERR")) continue;
    if (name == "open" && open_call == 0) open_call = static_cast<long>(i + 1);
    if (name == "write" && write_call == 0) write_call = static_cast<long>(i + 1);
  }
  ASSERT_GT(open_call, 0);
  ASSERT_GT(write_call, open_call);

  struct Case {
    const char* what;
    long call;
    const char* error;
    int number;  // the DOS-style error
  };
  const Case cases[] = {
      {"read-only directory", open_call, "EACCES", 5},
      {"full disk at the open", open_call, "ENOSPC", 101},
      {"full disk at the write", write_call, "ENOSPC", 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDoor door;
    prepare(door);
    RunOptions options;
    options.env = {{"VARORA_FAULT", std::to_string(c.call) + ":" + c.error}};
    options.error_output = door.node_dir() + "stderr.txt";
    EXPECT_EQ(door.Run({"7"}, frame::QuitAtMenu(), options).exit_code, 0);
    std::string errors = door.ReadNodeFile("stderr.txt");
    EXPECT_NE(errors.find(" <!> VARRA07.ERR cannot be written (error " + std::to_string(c.number) +
                          ")\n"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("   " + entry + "\n"), std::string::npos) << errors;
    EXPECT_TRUE(!door.DoorFileExists("VARRA07.ERR") || door.ReadDoorFile("VARRA07.ERR").empty());
  }
}

}  // namespace

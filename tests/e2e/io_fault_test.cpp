// Each file-system call of every fault scenario made to fail with a full disk, an I/O
// error, a refused access, a read-only file system or a used-up quota: the run either ends
// through the error path, naming the DOS-style error, the file and the system's reason in
// the node's error log, or (where the door goes on past the failure, as with a message that
// cannot be posted) completes; either way the files are left consistent.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <tuple>

#include "tests/e2e/fault_scenarios.h"
#include "toolkit/os/dos_error.h"
#include "toolkit/text/text.h"

namespace {

class IoFaultTest : public ::testing::TestWithParam<std::tuple<FaultScenario, std::string>> {};

int ErrnoNamed(const std::string& name) {
  static const std::map<std::string, int> kErrnos = {
      {"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EACCES", EACCES}, {"EROFS", EROFS}, {"EDQUOT", EDQUOT}};
  return kErrnos.at(name);
}

// Empty when the error log ends with the runtime-error entry of code: its two lines as they
// have always been, then the file, the operation and the injected error's reason.
std::string CheckErrorLog(const ScratchDoor& door, int code, const std::string& fault) {
  if (!door.DoorFileExists("VARRA01.ERR")) return "no error log";
  std::vector<std::string> lines = SplitLines(door.ReadDoorFile("VARRA01.ERR"));
  if (lines.size() < 7) return "the error log holds no entry";
  const std::string stamp = R"( <!> \d\d-\d\d-\d\d  \d\d:\d\d:\d\d   )";
  std::size_t last = lines.size();
  if (!std::regex_match(lines[last - 4], std::regex(stamp + "Error : " + std::to_string(code) +
                                                    R"( \([0-9A-F]{4}:[0-9A-F]{4}\))")))
    return "entry \"" + lines[last - 4] + "\"";
  std::string text = DosErrorLine(static_cast<DosError>(code));
  if (!lines[last - 3].ends_with("   " + text)) return "class line \"" + lines[last - 3] + "\"";
  const std::string& cause = lines[last - 2];
  if (!std::regex_match(cause, std::regex(R"( <!> \S.*: [a-z]+: .+)")) ||
      !cause.ends_with(std::string(": ") + std::strerror(ErrnoNamed(fault))))
    return "cause line \"" + cause + "\"";
  if (lines[last - 1] != " <*> " + std::string(70, '-') + " <*>") return "no closing line";
  return "";
}

// The text of the error log's last entry, after its time stamp.
std::string LastErrorLogLine(const ScratchDoor& door) {
  if (!door.DoorFileExists("VARRA01.ERR")) return "no error log";
  std::vector<std::string> lines = SplitLines(door.ReadDoorFile("VARRA01.ERR"));
  if (lines.size() < 5) return "the error log holds no entry";
  std::smatch entry;
  const std::string& line = lines[lines.size() - 2];
  if (!std::regex_match(line, entry, std::regex(R"( <!> \d\d-\d\d-\d\d  \d\d:\d\d:\d\d   (.*))")))
    return "entry \"" + line + "\"";
  return entry[1];
}

// The scratch files of rewrites the failure cut short, which must be gone: the run's end
// unwinds through their owners.
std::string LeftScratchFiles(const ScratchDoor& door) {
  std::string left;
  for (const std::string& dir : {door.door_dir(), door.node_dir()})
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      if (name.starts_with("TEMP") || name.find(".$$$") != std::string::npos) left += " " + name;
    }
  return left;
}

TEST_P(IoFaultTest, EveryPointEndsThroughTheErrorPathOrCompletes) {
  const auto& [scenario, error] = GetParam();
  std::atomic<long> failed{0};
  std::size_t points = ForEachFaultPoint(
      scenario, error,
      [&](const ScratchDoor& door, const RunResult& result, const TracedCall& call,
          const std::string& where) {
        ASSERT_FALSE(result.timed_out) << where << "\n" << StripAnsi(result.screen);
        ASSERT_EQ(result.signal, 0) << where;
        if (call.name == "access" && WithTrailingSlash(call.path).ends_with("/door/")) {
          // The door directory cannot be shown writable: the call ends at once, telling
          // why on standard error, before anything is written.
          ++failed;
          EXPECT_EQ(result.exit_code, 14) << where;
          EXPECT_FALSE(door.DoorFileExists("VARRA01.ERR")) << where;
          EXPECT_EQ(scenario.check(door, Outcome::kFailed), "") << where;
          return;
        }
        if (call.name == "access") {
          // The board's directory cannot be entered: the call ends at start-up with the
          // reason in the error log, before any file of the door is touched.
          ++failed;
          EXPECT_EQ(LastErrorLogLine(door), "Directory Change/Read Error") << where;
          EXPECT_EQ(scenario.check(door, Outcome::kFailed), "") << where;
          return;
        }
        if (result.exit_code == 0 && call.path.ends_with("DOOR32.SYS")) {
          // A drop file named by /D: that cannot be read ends the call at start-up as a
          // missing one does: exit status 0, the reason in the error log.
          ++failed;
          EXPECT_NE(LastErrorLogLine(door).find("DOOR32.SYS"), std::string::npos) << where;
          EXPECT_EQ(scenario.check(door, Outcome::kFailed), "") << where;
          return;
        }
        if (result.exit_code == 0) {
          EXPECT_FALSE(door.DoorFileExists("VARRA01.ERR")) << where;
          EXPECT_EQ(scenario.check(door, Outcome::kCompleted), "") << where;
          return;
        }
        ++failed;
        EXPECT_TRUE(result.exit_code == 5 || result.exit_code == 100 || result.exit_code == 101)
            << where << ": exit code " << result.exit_code;
        EXPECT_EQ(CheckErrorLog(door, result.exit_code, error), "") << where;
        EXPECT_EQ(LeftScratchFiles(door), "") << where;
        EXPECT_EQ(scenario.check(door, Outcome::kFailed), "") << where;
      });
  std::printf("%s, %s: %zu points, %ld ended through the error path\n", scenario.name,
              error.c_str(), points, failed.load());
}

INSTANTIATE_TEST_SUITE_P(Runs, IoFaultTest,
                         ::testing::Combine(::testing::ValuesIn(FaultScenarios()),
                                            ::testing::Values(std::string("ENOSPC"), "EIO",
                                                              "EACCES", "EROFS", "EDQUOT")),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  std::get<1>(info.param);
                         });

}  // namespace

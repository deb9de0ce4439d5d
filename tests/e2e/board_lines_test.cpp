// The board's side of a call: its exit semaphore ending a call in progress, and lines the
// door cannot open.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/e2e/door_process.h"
#include "tests/e2e/frame_checks.h"

namespace {

using frame::DoorLines;
using frame::Matches;

// The directory goes in straight after the key, so a value already on that line would remain
// behind it. If the key is absent, find gives npos and replace throws std::out_of_range.
std::string ConfigWithSemaphores(const std::string& dir) {
  std::string config = ExampleConfig();
  const std::string line = "Semaphore directory=";
  config.replace(config.find(line), line.size(), line + dir);
  return config;
}

TEST(BoardSemaphoreTest, RaxitAppearingMidCallEndsIt) {
  // Boards name it with the node as the door's files have it, or with the bare number.
  for (const char* semaphore : {"raxit07.sem", "RAXIT7.SEM"}) {
    SCOPED_TRACE(semaphore);
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    std::string semaphores = door.node_dir() + "sem/";
    std::filesystem::create_directory(semaphores);
    door.WriteDoorFile("VARORA.CFG", ConfigWithSemaphores(semaphores));

    // The board raises the semaphore once the caller is in the menu.
    std::atomic<bool> done = false;
    // Waiting for the menu line in the log places the semaphore mid-call instead of before the
    // start. The done flag lets the thread finish when the door exits without reaching the menu;
    // otherwise join would block forever.
    std::thread board([&] {
      while (!done &&
             door.ReadDoorFile("VARO_07.LOG").find("viewing Main Menu.") == std::string::npos)
        ::poll(nullptr, 0, 50);
      std::ofstream(semaphores + semaphore) << "";
    });
    RunOptions watched_often;
    watched_often.env["VARORA_TIMINGS"] = "pauses=0,board-watch-interval=200";
    // The script answers the opening pause and nothing at the menu, so the caller never quits and
    // the semaphore has to end the run.
    RunResult result = door.Run({"7"}, {{"Hit <Enter> Key", "\r"}}, watched_often);
    done = true;
    board.join();

    EXPECT_EQ(result.exit_code, 0);
    EXPECT_FALSE(result.timed_out);
    EXPECT_NE(StripAnsi(result.screen).find("Forced Exit by "), std::string::npos);
    std::vector<std::string> log = DoorLines(door, "VARO_07.LOG");
    // The sizes are unsigned: with fewer than three lines, size() - 3 would wrap to a huge index.
    ASSERT_GE(log.size(), 3u);
    EXPECT_TRUE(log[log.size() - 3].ends_with(" viewing Main Menu.")) << log[log.size() - 3];
    EXPECT_EQ(log[log.size() - 2], " <S> RAXIT Semaphore has forced exit...");
    EXPECT_EQ(log[log.size() - 1], " <*> Closing VaroRA Door and exiting...");
    std::vector<std::string> errors = DoorLines(door, "VARRA07.ERR");
    // Three header lines come first (title, rule, blank), then the entry at index 3 and its
    // closing rule, five in all.
    ASSERT_GE(errors.size(), 5u);
    EXPECT_TRUE(Matches(errors[3], " <!> DATE  TIME   Forced Exit via RAXIT Semaphore!"))
        << errors[3];
  }
}

TEST(BoardLineTest, DescriptorThatIsNoSocketOrNoLineNameEndsTheCallWithoutALine) {
  for (const char* line : {"socket:0", "COM1"}) {
    ScratchDoor door;
    door.SetUpCall(SampleRecord());
    RunOptions options;
    options.env["VARORA_LINE"] = line;
    // The script is empty because the call ends before any prompt.
    RunResult result = door.Run({"7"}, {}, options);
    EXPECT_EQ(result.exit_code, 0) << line;
    std::vector<std::string> log = DoorLines(door, "VARO_07.LOG");
    ASSERT_FALSE(log.empty()) << line;
    EXPECT_EQ(log.back(), " <F> FOSSIL Driver not active!  Exiting VaroRA Door.") << line;
  }
}

}  // namespace

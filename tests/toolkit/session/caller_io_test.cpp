// The caller's side of a remote call, on pipes through the standard-I/O line: what the
// caller types goes in, the caller's screen comes out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "tests/fresh_run.h"
#include "tests/support/start_up_values.h"
#include "toolkit/door_toolkit.h"
#include "toolkit/line/line_stdio.h"
#include "toolkit/os/carrier_signal.h"
#include "toolkit/session/caller_session.h"

namespace {

class CallerIoTest : public FreshRunTest {
 protected:
  void SetUp() override {
    FreshRunTest::SetUp();
    ASSERT_EQ(::pipe2(keys_, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(screen_, O_CLOEXEC), 0);
    ::fcntl(screen_[0], F_SETFL, O_NONBLOCK);
    StartTestCall(OpenDescriptorLine(keys_[0], screen_[1]));
  }
  void TearDown() override {
    AttachCallerLine(nullptr);
    for (int fd : {keys_[0], keys_[1], screen_[0], screen_[1]})
      if (fd >= 0) ::close(fd);
    FreshRunTest::TearDown();
  }

  void Type(std::string_view keys) {
    ASSERT_EQ(::write(keys_[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  void HangUp() {
    ::close(keys_[1]);
    keys_[1] = -1;
  }
  std::string Screen() {
    std::string screen;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(screen_[0], buffer, sizeof buffer)) > 0)
      screen.append(buffer, static_cast<std::size_t>(got));
    return screen;
  }

  int keys_[2] = {-1, -1};
  int screen_[2] = {-1, -1};
};

TEST_F(CallerIoTest, DoorInputEditsAndEchoes) {
  struct Case {
    const char* what;
    std::string mask;
    InputType type;
    int max_length;
    std::string typed;
    std::string text;
    std::string echo;
  };
  const Case cases[] = {
      {"as typed", "", InputType::kAsTyped, 7, "aB1 \r", "aB1 ", "aB1 "},
      {"upper-cased as typed", "", InputType::kUpperCase, 7, "q*used*\r", "Q*USED*", "Q*USED*"},
      {"backspace and delete", "", InputType::kAsTyped, 7,
       "abc\b\x7f"
       "d\r",
       "ad", "abc\b \b\b \bd"},
      {"backspace on an empty line", "", InputType::kAsTyped, 7, "\b\x7fx\r", "x", "x"},
      {"too long: a bell", "", InputType::kAsTyped, 3, "abcd\r", "abc", "abc\a"},
      {"mask", "*", InputType::kAsTyped, 7, "pw\r", "pw", "**"},
      {"controls and keys are not text", "", InputType::kAsTyped, 7,
       "a\x03\t\x1b[A\x1b[3~\x1bOPb\r", "ab", "ab"},
      {"CR LF ends once", "", InputType::kAsTyped, 7, "ab\r\n", "ab", "ab"},
      {"lone LF ends", "", InputType::kAsTyped, 7, "ab\n", "ab", "ab"},
      {"Esc then a letter", "", InputType::kAsTyped, 7, "a\x1bz\r", "az", "az"},
  };
  for (const Case& c : cases) {
    Type(c.typed);
    EXPECT_EQ(DoorInput(c.mask, c.type, c.max_length), c.text) << c.what;
    EXPECT_EQ(Screen(), c.echo) << c.what;
  }
  // The LF of the CR LF case did not become an empty line for the next input.
  Type("z\r");
  EXPECT_EQ(DoorInput("", InputType::kAsTyped, 7), "z");
}

TEST_F(CallerIoTest, YesNoAndPause) {
  Change(Call, [&](CallFacts& call) { call.ansi = true; });
  Type("x\rn");
  EXPECT_FALSE(DoorYesNo(14, "Sure? [Y/N]:"));
  EXPECT_EQ(Screen(), "\x1b[0;1;33;40mSure? [Y/N]:N\r\n");
  Type("y");
  EXPECT_TRUE(DoorYesNo(14, "Sure? [Y/N]:"));
  EXPECT_EQ(Screen(), "Sure? [Y/N]:Y\r\n");  // colour unchanged: not sent again
  Type("\x1b[A");
  DoorPause(10, "Hit a key");
  EXPECT_EQ(Screen(), "\x1b[0;1;32;40mHit a key\r         \r");
}

TEST_F(CallerIoTest, ScreenControlByTerminalType) {
  struct Case {
    bool ansi;
    std::string screen;
  };
  const Case cases[] = {
      {true, "\x1b[2J\x1b[H\x1b[0;1;36;40mHi\r\n\x1b[23;1H\b \b"},
      {false, "\fHi\r\n\b \b"},
  };
  for (const Case& c : cases) {
    Change(Call, [&](CallFacts& call) { call.ansi = c.ansi; });
    StartTestCall(OpenDescriptorLine(keys_[0], screen_[1]));
    DoorClearScreen();
    DoorWriteLn(kBlack, kLightCyan, Blink::kOff, "Hi");
    DoorGotoXY(1, 23);
    DoorBackspace(" ");
    DoorWriteLocal(kBlack, kLightRed, Blink::kOff, "sysop only");
    EXPECT_EQ(Screen(), c.screen) << c.ansi;
  }
}

TEST_F(CallerIoTest, FullLineGetsNoLineEnd) {
  DoorWriteLn(kBlack, kLightGrey, Blink::kOff, std::string(80, '-'));
  DoorWriteLn(kBlack, kLightGrey, Blink::kOff, "next");
  EXPECT_EQ(Screen(), std::string(80, '-') + "next\r\n");
}

// Each death test runs again from the start in a fresh process, so only the child holds the
// pipes and closing one end is seen by the other.
class CallerIoDeathTest : public CallerIoTest {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CallerIoTest::SetUp();
    SetExitProcedure(ToolkitExitProcedure);
  }

  // The run's end ends the process, with the code the run ended with.
  [[noreturn]] static void ExitWithRun(const std::function<void()>& body) {
    std::_Exit(RunToEnd(body));
  }
};

TEST_F(CallerIoDeathTest, EndOfInputIsCarrierLossAfterTheKeysSent) {
  EXPECT_EXIT(ExitWithRun([&] {
                Type("ab\r\x1b");
                HangUp();
                if (DoorInput("", InputType::kAsTyped, 7) != "ab") std::_Exit(50);
                if (DoorGetKey().code != 27) std::_Exit(51);  // the Esc comes out at once
                DoorGetKey();
                std::_Exit(52);
              }),
              ::testing::ExitedWithCode(1), "");
}

TEST_F(CallerIoDeathTest, HangUpSignalWakesTheWait) {
  EXPECT_EXIT(ExitWithRun([&] {
                InstallCarrierSignals();
                std::thread([] {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  ::kill(::getpid(), SIGHUP);
                }).detach();
                DoorGetKey();
                std::_Exit(50);
              }),
              ::testing::ExitedWithCode(1), "");
}

TEST_F(CallerIoDeathTest, OutputEnds) {
  EXPECT_EXIT(ExitWithRun([&] {
                InstallCarrierSignals();
                ::close(screen_[0]);  // the caller's side is gone: EPIPE
                DoorWriteLn(kBlack, kLightGrey, Blink::kOff, "anyone?");
                std::_Exit(50);
              }),
              ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(ExitWithRun([&] {
                Session().line->SetStallTimeout(std::chrono::milliseconds(100));
                DoorWrite(kBlack, kLightGrey, Blink::kOff,
                          std::string(1 << 20, 'x'));  // nobody reads the screen
                std::_Exit(50);
              }),
              ::testing::ExitedWithCode(7), "");
  EXPECT_EXIT(ExitWithRun([&] {
                ::alarm(10);  // far below the stall timeout: the signal must end the wait
                InstallCarrierSignals();
                std::thread([] {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  ::kill(::getpid(), SIGTERM);
                }).detach();
                DoorWrite(kBlack, kLightGrey, Blink::kOff,
                          std::string(1 << 20, 'x'));  // nobody reads the screen
                std::_Exit(50);
              }),
              ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(ExitWithRun([&] {
                Change(Call, [&](CallFacts& call) { call.drop_minutes = 0; });
                DoorGetKey();
                std::_Exit(50);
              }),
              ::testing::ExitedWithCode(2), "");
}

TEST_F(CallerIoDeathTest, ExitHookRunsToItsEndOnADeadLine) {
  EXPECT_EXIT(ExitWithRun([&] {
                InstallCarrierSignals();
                ::close(screen_[0]);
                Hooks().exit_hook = [] {
                  for (int i = 0; i < 3; ++i)
                    DoorWriteLn(kBlack, kLightGrey, Blink::kOff, "Carrier Lost...");
                  DoorGetKey();  // a wait on the dead line gives at once
                  std::_Exit(42);
                };
                DoorNewLine();
                std::_Exit(50);
              }),
              ::testing::ExitedWithCode(42), "");
}

// A local call: the console on standard I/O is the caller and its keys are local. The hot
// key's procedure waits for a key itself, as the chat does.
[[noreturn]] void LocalCallWithAHotKey() {
  int local_keys[2];
  if (::pipe(local_keys) != 0) std::_Exit(49);
  ::dup2(local_keys[0], 0);
  ::dup2(::open("/dev/null", O_WRONLY), 1);
  AttachCallerLine(nullptr);
  Change(Call, [&](CallFacts& call) { call.local_mode = true; });
  Session().console_source.reset();
  static std::string nested;
  Hooks().hot_keys_on = true;
  Hooks().hot_key_table[0] = {"!", [] { nested += static_cast<char>(DoorGetKey().code); }};
  if (::write(local_keys[1], "!xy", 3) != 3) std::_Exit(49);
  DoorKey key = DoorGetKey();
  std::_Exit(key.code == 'y' && key.source == KeySource::kLocal && nested == "x" ? 42 : 50);
}

TEST_F(CallerIoDeathTest, HotKeyRunsInsideTheWaitAndNests) {
  EXPECT_EXIT(LocalCallWithAHotKey(), ::testing::ExitedWithCode(42), "");
}

TEST_F(CallerIoDeathTest, ExitPathDoesNotWaitOnAStalledLine) {
  // The line takes nothing (nobody reads the screen): the exit hook's output waits a short
  // while only, is then dropped, and does not end the run a second time.
  EXPECT_EXIT(ExitWithRun([&] {
                ::alarm(30);
                Hooks().exit_hook = [] {
                  DoorWrite(kBlack, kLightGrey, Blink::kOff, std::string(1 << 20, 'x'));
                  DoorWriteLn(kBlack, kLightGrey, Blink::kOff, "Carrier Lost...");
                  std::_Exit(42);
                };
                EndRun(ExitCode::kInactivity);
              }),
              ::testing::ExitedWithCode(42), "");
}

TEST_F(CallerIoDeathTest, HangUpCutsADelayShort) {
  EXPECT_EXIT(ExitWithRun([&] {
                ::alarm(10);  // far below the delay: the signal must end it
                InstallCarrierSignals();
                std::thread([] {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  ::kill(::getpid(), SIGTERM);
                }).detach();
                Delay(std::chrono::minutes(2));
                std::_Exit(42);
              }),
              ::testing::ExitedWithCode(42), "");
}

}  // namespace

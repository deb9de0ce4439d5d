// The sysop's local console through a pseudo-terminal: the status panel's pages, the function
// keys, and the Alt-C chat with the caller.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>

#include "tests/e2e/console_session.h"
#include "tests/e2e/door_process.h"
#include "tests/support/occurrences.h"
#include "toolkit/run/version.h"

namespace {

using namespace std::chrono_literals;

// Drives one door process from two sides: TypeCaller and WaitForCaller act on the caller's line,
// TypeLocal and console() on the sysop's terminal. The two sides run on their own time, so the
// tests wait for a text to appear before they type the next keys or look at a row. The fixture
// writes the drop file before a session starts the door. Besides keys and panel, the tests cover a
// resized terminal, one that stops taking output, and the terminal's state after the door has
// ended.
constexpr char kMenuPrompt[] = "Select [1,2,H,N,Q]:";

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

class LocalConsoleTest : public ::testing::Test {
 protected:
  // port_ has its value from its own initialiser before this body runs, so the drop file gets 1, a
  // remote call. LocalCallConsoleTest writes the file again with 0.
  LocalConsoleTest() {
    door_.SetUpCall(SampleRecord());
    door_.WriteNodeFile("DORINFO1.DEF", DorinfoText("Pat", "Caller", port_));
  }

  // Both rows must match in the same look at the screen, so a half-drawn panel does not pass.
  // Panel text starts one column in, hence the added blank; an empty string asks for a row with
  // nothing on it, as when the panel is off.
  bool PanelShows(ConsoleSession& session, const std::string& line1, const std::string& line2) {
    auto shown = [](const std::string& line) { return line.empty() ? line : " " + line; };
    return session.WaitUntil([&] {
      return session.console().RowText(24) == shown(line1) &&
             session.console().RowText(25) == shown(line2);
    });
  }

  int port_ = 1;
  ScratchDoor door_;
};

TEST_F(LocalConsoleTest, PanelPagesFollowTheFunctionKeys) {
  ConsoleSession session(door_, CallKind::kRemote, {"1"});
  ASSERT_TRUE(session.WaitForCaller("Hit <Enter> Key"));
  ASSERT_TRUE(session.WaitUntil([&] {
    return session.console().RowText(24).starts_with(" " + kDoorTitle + "  Pat Caller");
  }));
  EXPECT_EQ(session.console().Background(24, 1), 3);
  EXPECT_EQ(session.console().Foreground(25, 40), 0);
  // Rows count from 1, and FindRow gives 0 for a text that is not on the screen.
  EXPECT_NE(session.console().FindRow("Hit <Enter> Key"), 0);

  struct Page {
    const char* keys;  // in the forms of several terminals
    std::string line1, line2;
  };
  // The keys run from F2 to F10 in order. \eOQ and \eOR are the xterm forms, \e[[E is F5 on the
  // Linux console, and those ending in ~ are the numbered VT forms. No two pages share both lines,
  // so a page left from the key before cannot pass for the next one.
  const Page pages[] = {
      {"\eOQ", "Users SubDate: 06-01-30              BirthDate: 07-04-70",
       "            Press Alt-C to Chat"},
      {"\eOR", "Flags A ---X----   B --------", "Flags C --------   D --------"},
      {"\e[14~", "Pat Caller is on BBS Node #1", "VaroRA Directory: " + door_.door_dir()},
      {"\e[[E", "Pat Caller has 100 Credits available", "with 7 Credits pending."},
      {"\e[17~", "Pat Caller is at Security Level 20", "and is in Group Number 1"},
      {"\e[18~", "Pat Caller first called on 01-02-93", "and last called on 03-10-95"},
      {"\e[19~", "Pat Caller is located in Springfield, OR",
       "Voice Phone: 555-0101    Data Phone: 555-0100"},
      {"\e[20~", kDoorTitle + "  -  SID redemption for Brightline account upgrades",
       "Written by The VaroRA developers.  Alt-C breaks into the call for a chat."},
      {"\e[21~", "", ""},  // F10: the panel is off
  };
  for (const Page& page : pages) {
    session.TypeLocal(page.keys);
    EXPECT_TRUE(PanelShows(session, page.line1, page.line2)) << page.line1;
  }
  EXPECT_TRUE(session.console().RowText(24).empty());
  // F1 turns the panel on again, at the page the door starts with.
  session.TypeLocal("\eOP");
  EXPECT_TRUE(session.WaitUntil([&] {
    return session.console().RowText(24).starts_with(" " + kDoorTitle + "  Pat Caller");
  }));
  EXPECT_NE(session.console().RowText(25).find("Time left"), std::string::npos);

  // The panel is the sysop's alone; the function keys reached no menu or prompt.
  session.TypeCaller("\r");
  ASSERT_TRUE(session.WaitForCaller(kMenuPrompt));
  // The panel's pages name Alt-C, so the word in the caller's text would mean that panel output
  // had gone down the line.
  EXPECT_EQ(session.CallerText().find("Alt-C"), std::string::npos);
  EXPECT_TRUE(session.WaitUntil([&] { return session.console().FindRow(kMenuPrompt) != 0; }));
  // The screen has 25 rows and the panel holds 24 and 25, so the caller's text must end at 23.
  EXPECT_LE(session.console().FindRow(kMenuPrompt), 23);
  EXPECT_EQ(session.WaitForExit(true), 0);
}

// A caller on another line than standard I/O: the terminal the door was started from is the
// sysop's console, even when it is standard input too.
TEST_F(LocalConsoleTest, ConsoleBesideASocketLine) {
  ConsoleSession session(door_, CallKind::kRemoteOnSocket, {"1"}, {{"VARORA_LINE", "socket:3"}});
  ASSERT_TRUE(session.WaitForCaller("Hit <Enter> Key"));
  // The panel and the caller's own screen must both be on the console, although the caller's text
  // goes out on a different line.
  EXPECT_TRUE(session.WaitUntil([&] {
    return session.console().RowText(24).starts_with(" " + kDoorTitle + "  Pat Caller") &&
           session.console().FindRow("Hit <Enter> Key") != 0;
  }));
  session.TypeCaller("\r");
  ASSERT_TRUE(session.WaitForCaller(kMenuPrompt));
  EXPECT_TRUE(session.WaitUntil([&] { return session.console().FindRow(kMenuPrompt) != 0; }));
  EXPECT_EQ(session.WaitForExit(true), 0);
}

// The panel takes the terminal's own last two rows, at the start and after a resize; the
// caller's screen keeps to the rows above it.
TEST_F(LocalConsoleTest, PanelOnTheLastTwoRowsOfAnyTerminal) {
  // The last argument is the terminal's height. With 24 rows the panel belongs on 23 and 24; after
  // the change to 20 it belongs on 19 and 20.
  ConsoleSession session(door_, CallKind::kRemote, {"1"}, {}, 24);
  ASSERT_TRUE(session.WaitForCaller("Hit <Enter> Key"));
  auto panel_on = [&](int row) {
    return session.WaitUntil([&] {
      return session.console().RowText(row).starts_with(" " + kDoorTitle + "  Pat Caller") &&
             session.console().RowText(row + 1).find("Time left") != std::string::npos;
    });
  };
  EXPECT_TRUE(panel_on(23));
  session.Resize(20);
  EXPECT_TRUE(panel_on(19));
  session.TypeCaller("\r");
  ASSERT_TRUE(session.WaitForCaller(kMenuPrompt));
  EXPECT_TRUE(session.WaitUntil([&] { return session.console().FindRow(kMenuPrompt) != 0; }));
  // Twenty rows less the two of the panel leave 18 for the caller's screen.
  EXPECT_LE(session.console().FindRow(kMenuPrompt), 18);
  // Looked at again because drawing the menu could have scrolled or overwritten the panel.
  EXPECT_TRUE(panel_on(19));
  EXPECT_EQ(session.WaitForExit(true), 0);
}

TEST_F(LocalConsoleTest, AltDSwitchesTheMirrorOfTheCallersScreen) {
  ConsoleSession session(door_, CallKind::kRemote, {"1"});
  ASSERT_TRUE(session.WaitForCaller("Hit <Enter> Key"));
  session.TypeCaller("\r");
  ASSERT_TRUE(session.WaitForCaller(kMenuPrompt));
  // The menu must have reached the console before the mirror goes off, since the test later
  // expects to find it still standing there.
  ASSERT_TRUE(session.WaitUntil([&] { return session.console().FindRow(kMenuPrompt) != 0; }));
  session.TypeLocal("\ed");
  ASSERT_TRUE(
      session.WaitUntil([&] { return session.console().RowText(25).ends_with("Mirror off"); }));
  session.TypeCaller("1");
  ASSERT_TRUE(session.WaitForCaller("SID number or [Q]uit:"));
  // That something does not appear cannot be waited for, so the door gets a moment in which a
  // stray copy would show.
  session.Pause(300ms);
  // With the mirror off the console keeps the last screen it was given: the menu stays and the
  // prompt the caller now has is absent.
  EXPECT_EQ(session.console().FindRow("SID number"), 0);
  EXPECT_NE(session.console().FindRow(kMenuPrompt), 0);

  // The capital letter must work as the small one did above.
  session.TypeLocal("\eD");
  ASSERT_TRUE(
      session.WaitUntil([&] { return session.console().RowText(25).ends_with("Mirror on"); }));
  session.TypeCaller("Q\r");
  ASSERT_TRUE(session.WaitForCaller(kMenuPrompt));
  EXPECT_TRUE(session.WaitUntil([&] { return session.console().FindRow(kMenuPrompt) != 0; }));
  EXPECT_EQ(session.WaitForExit(true), 0);
}

TEST_F(LocalConsoleTest, PanelShowsTheCreditsARedemptionAdded) {
  door_.WriteDoorFile("ACTIVE10.DAT", "1000001\r\n1000002\r\n");
  ConsoleSession session(door_, CallKind::kRemote, {"1"});
  ASSERT_TRUE(session.WaitForCaller("Hit <Enter> Key"));
  // F5 opens the credits page, which then stays open through the whole redemption.
  session.TypeLocal("\e[[E");
  ASSERT_TRUE(
      PanelShows(session, "Pat Caller has 100 Credits available", "with 7 Credits pending."));
  session.TypeCaller("\r");
  ASSERT_TRUE(session.WaitForCaller(kMenuPrompt));
  session.TypeCaller("1");
  ASSERT_TRUE(session.WaitForCaller("SID number or [Q]uit:"));
  session.TypeCaller("1000002\r");
  ASSERT_TRUE(session.WaitForCaller("Hit any Key"));
  session.TypeCaller(" ");
  ASSERT_TRUE(session.WaitForCaller(kMenuPrompt));
  // The page must follow the change with no further key from the sysop: 100 credits before, 200
  // after, and the 7 pending untouched.
  EXPECT_TRUE(
      PanelShows(session, "Pat Caller has 200 Credits available", "with 7 Credits pending."));
  EXPECT_EQ(session.WaitForExit(true), 0);
}

TEST_F(LocalConsoleTest, AltCChatsWithTheCaller) {
  ConsoleSession session(door_, CallKind::kRemote, {"1"});
  ASSERT_TRUE(session.WaitForCaller("Hit <Enter> Key"));
  session.TypeCaller("\r");
  ASSERT_TRUE(session.WaitForCaller(kMenuPrompt));

  // Terminals send Alt with a letter as Esc followed by that letter.
  session.TypeLocal("\ec");
  ASSERT_TRUE(session.WaitForCaller(" SysOp breaking in...."));
  session.TypeLocal("Hello caller\r");
  // The sysop types a bare CR, and the caller must receive CR LF to get a new line.
  ASSERT_TRUE(session.WaitForCaller("Hello caller\r\n"));
  session.TypeCaller("Hi sysop\r");
  ASSERT_TRUE(session.WaitForCaller("Hi sysop\r\n"));
  // The caller's Esc, and Alt-C again, change nothing.
  session.TypeCaller("\e");
  session.TypeLocal("\ec");
  // Gives both keys time to act before the next line is typed. If either had closed the chat,
  // "still here" would not come back as chat text.
  session.Pause(300ms);
  session.TypeCaller("still here\r");
  ASSERT_TRUE(session.WaitForCaller("still here\r\n"));

  // Both sides see the typing, each in its colour.
  ASSERT_TRUE(session.WaitUntil([&] { return session.console().FindRow("still here") != 0; }));
  const TerminalScreen& console = session.console();
  // The rows are looked up and their colours read before more is typed, as further lines could
  // scroll them away.
  int sysop_row = console.FindRow("Hello caller");
  int caller_row = console.FindRow("Hi sysop");
  ASSERT_NE(sysop_row, 0);
  ASSERT_NE(caller_row, 0);
  // Colours are numbered in the PC order, with 8 added for bright. The sysop's 1;32 is green, 2 +
  // 8 = 10; the caller's 1;36 is cyan, 3 + 8 = 11.
  EXPECT_EQ(console.Foreground(sysop_row, 1), 10);
  EXPECT_EQ(console.Foreground(caller_row, 1), 11);
  EXPECT_NE(session.caller_bytes().find("\x1b[0;1;32;40mHello caller"), std::string::npos);
  EXPECT_NE(session.caller_bytes().find("\x1b[0;1;36;40mHi sysop"), std::string::npos);

  // 70 characters without a line end: the word crossing column 66 moves to a new line.
  const std::string first_line = Repeat("abcdefg ", 7) + "abcdefg";
  // Eight groups of eight make 64 characters, so hijklm would fill columns 65 to 70. It crosses 66
  // and is moved whole, which leaves seven groups and abcdefg, 63 characters, on the row above.
  session.TypeLocal(Repeat("abcdefg ", 8) + "hijklm");
  ASSERT_TRUE(session.WaitUntil([&] { return session.console().FindRow("hijklm") != 0; }));
  int wrapped = session.console().FindRow("hijklm");
  EXPECT_EQ(session.console().RowText(wrapped), "hijklm");
  EXPECT_EQ(session.console().RowText(wrapped - 1), first_line);
  EXPECT_LE(wrapped, 23);

  session.TypeLocal("\e");
  ASSERT_TRUE(session.WaitForCaller(" SysOp exiting.  Press your <Enter> Key..."));
  // The second Alt-C was typed inside the chat and must not have announced it again.
  EXPECT_EQ(Occurrences(session.CallerText(), "SysOp breaking in"), 1u);
  // The chat has scrolled and wrapped above the panel, which must still be there.
  EXPECT_NE(session.console().RowText(24), "");

  // The menu's key wait goes on: Q ends the call normally.
  session.TypeCaller("Q");
  EXPECT_EQ(session.WaitForExit(false), 0);
}

TEST_F(LocalConsoleTest, LostCarrierEndsTheRunFromInsideTheChat) {
  ConsoleSession session(door_, CallKind::kRemote, {"1"});
  ASSERT_TRUE(session.WaitForCaller("Hit <Enter> Key"));
  // The chat is opened at the very first prompt, so the loss is met by the chat's own wait for
  // keys and not by the menu's.
  session.TypeLocal("\ec");
  ASSERT_TRUE(session.WaitForCaller(" SysOp breaking in...."));
  EXPECT_EQ(session.WaitForExit(true), 0);
  // Cooked is the terminal's normal mode, with echo and line editing, which the sysop's shell
  // needs back after the run.
  EXPECT_TRUE(session.ConsoleCooked());
  // Leaving off the first letter lets the match hold with a capital or a small C.
  EXPECT_NE(door_.ReadDoorFile("VARO_01.LOG").find("arrier"), std::string::npos);
}

TEST_F(LocalConsoleTest, AFrozenConsoleDoesNotHoldUpTheCall) {
  ConsoleSession session(door_, CallKind::kRemote, {"1"});
  ASSERT_TRUE(session.WaitForCaller("Hit <Enter> Key"));
  session.TypeCaller("\r");
  ASSERT_TRUE(session.WaitForCaller(kMenuPrompt));
  // From here on nothing takes the console's output, so a door that waited for its writes there to
  // finish would stall, and the caller's prompts below would stop coming.
  session.FreezeConsole();
  // Far more screens than the terminal's buffer holds.
  for (int i = 0; i < 40; ++i) {
    session.TypeCaller("1");
    ASSERT_TRUE(session.WaitForCaller("SID number or [Q]uit:")) << i;
    session.TypeCaller("Q\r");
    ASSERT_TRUE(session.WaitForCaller(kMenuPrompt)) << i;
  }
  session.TypeCaller("Q");
  EXPECT_EQ(session.WaitForExit(false), 0);
}

class LocalCallConsoleTest : public LocalConsoleTest {
 protected:
  // The base constructor has already written this file for a remote call; writing it again with
  // port 0 makes the call a local one.
  LocalCallConsoleTest() { door_.WriteNodeFile("DORINFO1.DEF", DorinfoText("Pat", "Caller", 0)); }
};

TEST_F(LocalCallConsoleTest, TheSysopIsTheCaller) {
  ConsoleSession session(door_, CallKind::kLocal, {"1"});
  auto shows = [&](const char* text) {
    return session.WaitUntil([&] { return session.console().FindRow(text) != 0; });
  };
  ASSERT_TRUE(shows("Hit <Enter> Key"));
  ASSERT_TRUE(session.WaitUntil(
      [&] { return session.console().RowText(24).find("  Local") != std::string::npos; }));
  // One keyboard serves both roles here: plain keys answer the door's prompts as the caller, while
  // Alt-C still opens the chat as the sysop.
  session.TypeLocal("\r");
  ASSERT_TRUE(shows(kMenuPrompt));
  session.TypeLocal("\ec");
  ASSERT_TRUE(shows("SysOp breaking in...."));
  // The line and the Esc that ends the chat go in one write, so the door must take them one after
  // the other and lose neither.
  session.TypeLocal("typed here\r\e");
  ASSERT_TRUE(shows("SysOp exiting."));
  // What is typed in a local chat takes the sysop's colour, 10, and not the caller's 11.
  EXPECT_EQ(session.console().Foreground(session.console().FindRow("typed here"), 1), 10);
  session.TypeLocal("q");
  EXPECT_EQ(session.WaitForExit(false), 0);
  EXPECT_TRUE(session.ConsoleCooked());
  // The panel is cleared away at the end, so the shell gets a terminal without leftovers on that
  // row.
  EXPECT_EQ(session.console().RowText(24), "");
}

TEST_F(LocalCallConsoleTest, ACrashGivesTheTerminalBack) {
  ConsoleSession session(door_, CallKind::kLocal, {"1"});
  ASSERT_TRUE(session.WaitUntil([&] { return session.console().FindRow("Hit <Enter> Key") != 0; }));
  // Shows that the door had changed the terminal's mode, without which the check at the end would
  // prove nothing.
  EXPECT_FALSE(session.ConsoleCooked());
  // An abort runs no destructors, so the terminal's mode cannot be left to ordinary clean-up.
  session.Signal(SIGABRT);
  // A run ended by a signal has no exit code and is reported as -1.
  EXPECT_EQ(session.WaitForExit(false), -1);
  EXPECT_TRUE(session.ConsoleCooked());
}

}  // namespace

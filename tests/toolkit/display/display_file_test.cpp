/*
 * Checks ShowDisplayFile from the file on disk to what reaches the caller. Tests write files into
 * a scratch directory, and Show runs one of them against a RecordingScreen, which logs text,
 * colours, screen clears, pauses and commands not run, and answers waits with keys set beforehand.
 * The cases cover the choice between .ANS and .ASC, the prompt after each page, files shown from
 * inside others, and a file of over three million bytes.
 */
#include "toolkit/display/display_file.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Stands in for the caller. The string shown holds text, clears and pauses in the order they came,
// while writes keeps each Write apart with its colour, for tests that care about either.
class RecordingScreen : public DisplayScreen {
 public:
  explicit RecordingScreen(std::string keys) : keys_(keys.begin(), keys.end()) {}

  void Write(const TextColour& colour, std::string_view text) override {
    shown += text;
    writes.push_back({colour, std::string(text)});
  }
  void ClearScreen() override { shown += "[cls]"; }
  DoorKey GetKey() override {
    if (keys_.empty()) {
      // The failure is recorded, but Enter is still returned, so that a loop waiting for a key
      // ends and the test does not hang.
      ADD_FAILURE() << "waited for a key with none left, after: " << shown;
      return DoorKey{'\r'};
    }
    char key = keys_.front();
    keys_.pop_front();
    return DoorKey{static_cast<std::uint8_t>(key)};
  }
  void PauseSecond() override { shown += "[pause]"; }
  void CommandNotRun(std::string_view command) override { not_run.emplace_back(command); }

  std::size_t keys_left() const { return keys_.size(); }

  std::string shown;
  std::vector<std::pair<TextColour, std::string>> writes;
  std::vector<std::string> not_run;

 private:
  std::deque<char> keys_;
};

const std::string kPrompt(kMorePrompt);
// Back to the start of the line, blanks over the whole prompt, and back again, so the next line
// begins where the prompt stood.
const std::string kErase = "\r" + std::string(kMorePrompt.size(), ' ') + "\r";

// ScratchDir is a protected base, which lets the tests call Write and path() directly, as TEST_F
// bodies derive from this class.
class DisplayFileTest : public ::testing::Test, protected ScratchDir {
 protected:
  std::string Show(RecordingScreen& screen, std::string_view name, bool ansi = false,
                   bool paging = false, int page_length = 24) {
    DisplayFields fields;
    fields.ansi = ansi;
    fields.user_name = "Pat Caller";
    // Files start in colour 15 and the prompt is in colour 10, as the writes expected in
    // PromptInItsColourThenTheFilesColourAgain show.
    DisplaySettings settings{15, 10, paging, page_length};
    // path() ends in a slash, which is cut off here; ShowDisplayFile puts its own between
    // directory and name.
    ShowDisplayFile(screen, fields, settings, name, path().substr(0, path().size() - 1));
    return screen.shown;
  }

  std::string Show(std::string_view name, bool ansi = false) {
    RecordingScreen screen("");
    return Show(screen, name, ansi);
  }
};

TEST_F(DisplayFileTest, PicksTheCallersFormOfTheFile) {
  struct Case {
    std::vector<std::string> files;
    bool ansi;
    std::string shown;
  };
  // A caller with ANSI gets the .ANS file and falls back to .ASC, one without never gets .ANS.
  // Names match in any case, and the error names the .ASC file even for an ANSI caller.
  const Case cases[] = {
      {{"help.ans", "Help.Asc"}, true, "ans"},
      {{"help.ans", "Help.Asc"}, false, "asc"},
      {{"HELP.ASC"}, true, "asc"},
      {{"HELP.ANS"}, false, "ShowFile Error: missing file: %HELP.ASC\r\n"},
      {{}, true, "ShowFile Error: missing file: %HELP.ASC\r\n"},
  };
  for (const Case& c : cases) {
    for (const std::string& file : c.files) {
      std::string extension = file.substr(file.size() - 3);  // each file shows its own
      for (char& letter : extension)
        letter = static_cast<char>(std::tolower(letter));
      Write(file, extension);
    }
    std::string expected = c.shown;
    // The % stands for the scratch directory, whose path is known only at run time.
    if (auto at = expected.find('%'); at != std::string::npos) expected.replace(at, 1, path());
    EXPECT_EQ(Show("HELP", c.ansi), expected) << c.files.size() << c.ansi;
    // The files go before the next case, which would otherwise find them and pick the wrong one.
    for (const std::string& file : c.files)
      ::unlink((path() + file).c_str());
  }
}

TEST_F(DisplayFileTest, MorePromptEveryPage) {
  // Seven lines on screens of four: a prompt after every three lines.
  const std::string seven = "1\n2\n3\n4\n5\n6\n7\n";
  const std::string lines = "1\r\n2\r\n3\r\n";
  struct Case {
    std::string file;
    bool paging;
    std::string keys;
    std::string shown;
  };
  const Case cases[] = {
      {seven, false, "", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n"},
      {seven, true, "\r ",
       lines + kPrompt + kErase + "4\r\n5\r\n6\r\n" + kPrompt + kErase + "7\r\n"},
      {seven, true, "xY\r",
       lines + kPrompt + kErase + "4\r\n5\r\n6\r\n" + kPrompt + kErase + "7\r\n"},
      {seven, true, "n", lines + kPrompt + kErase},
      {seven, true, "=", lines + kPrompt + kErase + "4\r\n5\r\n6\r\n7\r\n"},
      // The file has turned stopping off: N reads on.
      {"\x02" + seven, true, "nN",
       lines + kPrompt + kErase + "4\r\n5\r\n6\r\n" + kPrompt + kErase + "7\r\n"},
      // The file turns the prompt off and on again.
      {"\x05" + seven.substr(0, 8) + "\x04" + seven.substr(8), true, "\r",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n" + kPrompt + kErase + "7\r\n"},
      // No prompt after the last page, nor after a clear screen or a wait for Enter.
      {"1\n2\n3\n", true, "", lines},
      {"1\n2\n3\n\x0c"
       "4\n5\n6\n",
       true, "", lines + "[cls]4\r\n5\r\n6\r\n"},
      {"1\n2\n3\n\x01"
       "4\n",
       true, "ab\r", lines + "4\r\n"},
  };
  for (const Case& c : cases) {
    Write("PAGES.ASC", c.file);
    RecordingScreen screen(c.keys);
    EXPECT_EQ(Show(screen, "PAGES", false, c.paging, 4), c.shown) << c.file << c.keys;
    // A key that was never read leaves no trace in the shown text, so it is checked separately.
    EXPECT_EQ(screen.keys_left(), 0u) << c.file << c.keys;
  }
}

TEST_F(DisplayFileTest, PromptInItsColourThenTheFilesColourAgain) {
  Write("PAGES.ASC", "1\n\x1b[1;33m2\n3\n4\n");
  RecordingScreen screen("\r");
  Show(screen, "PAGES", true, true, 3);
  // With a page length of 3 the prompt comes after two lines. The text holding the sequence is
  // still marked 15, what follows is 14, the prompt and its erasure are 10, and "3" is back at 14.
  std::vector<std::pair<TextColour, std::string>> expected = {
      {{0, 15, false}, "1"},    {{0, 15, false}, "\r\n"},  {{0, 15, false}, "\x1b[1;33m2"},
      {{0, 14, false}, "\r\n"}, {{0, 10, false}, kPrompt}, {{0, 10, false}, kErase},
      {{0, 14, false}, "3"},    {{0, 14, false}, "\r\n"},  {{0, 14, false}, "4"},
      {{0, 14, false}, "\r\n"},
  };
  EXPECT_EQ(screen.writes, expected);
}

TEST_F(DisplayFileTest, FilesShownFromInside) {
  Write("SUB.ASC", "sub");
  Write("SUB.ANS", "SUB");
  Write("NOTES.TXT", "notes");
  Write("LOOP.ASC", "x\x0b!LOOP|");
  struct Case {
    std::string file;
    bool ansi;
    std::string shown;
  };
  // Only the last part of a path counts, so ../../etc/passwd is looked up as passwd.ASC in the
  // same directory. A name with an extension is taken as it is. LOOP shows itself again, and its x
  // appears three times before nesting stops without an error.
  const Case cases[] = {
      {"a\x0b!sub|b", false, "asubb"},
      {"a\x0b!SUB|b", true, "aSUBb"},
      {"a\x0b!notes.txt|b", true, "anotesb"},
      {"a\x0b!C:\\RA\\TXT\\SUB|b", false, "asubb"},  // a DOS path: the same directory
      {"a\x0b!../../etc/passwd|b", false, "aShowFile Error: missing file: %passwd.ASC\r\nb"},
      {"a\x0b!..|b\x0b!|c", false, "abc"},
      {"a\x0b!LOOP|b", false, "axxxb"},  // nesting ends
  };
  for (const Case& c : cases) {
    Write("MAIN.ASC", c.file);
    std::string expected = c.shown;
    if (auto at = expected.find('%'); at != std::string::npos) expected.replace(at, 1, path());
    EXPECT_EQ(Show("MAIN", c.ansi), expected) << c.file;
  }
}

TEST_F(DisplayFileTest, CommandsAreNeverRun) {
  Write("MAIN.ASC",
        "a\x18touch RAN|b\x17"
        "c");
  RecordingScreen screen("");
  EXPECT_EQ(Show(screen, "MAIN"), "ab[pause]c");
  // The text between Ctrl-X and | goes to CommandNotRun and nowhere else; the caller sees "ab"
  // closed up.
  EXPECT_EQ(screen.not_run, std::vector<std::string>{"touch RAN"});
}

TEST_F(DisplayFileTest, HugeFileStreamsWhole) {
  std::string file;
  std::string shown;
  for (int i = 0; file.size() < 3'000'000; ++i) {
    // Each line starts with a colour sequence and ends in its own number, so a lost, doubled or
    // cut piece anywhere in the file would show. The sequences are expected unchanged although
    // this caller has no ANSI.
    std::string line = "\x1b[1;3" + std::to_string(i % 8) + "m\xdb line " + std::to_string(i);
    file += line + "\n";
    shown += line + "\r\n";
  }
  Write("BIG.ASC", file +
                       "\x1a"
                       "after the end");
  EXPECT_EQ(Show("BIG"), shown);
}

}  // namespace

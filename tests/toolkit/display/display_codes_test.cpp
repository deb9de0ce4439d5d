/*
 * Checks how DisplayCodeReader turns the bytes of a display file into a list of DisplayAction
 * steps. Most cases go through Interpret, which feeds a file to a reader in pieces, finishes it
 * and has Render flatten the steps into one string, with bracketed marks for steps that are not
 * text. The values behind the codes come from SampleFields. The colour and escape sequence tests
 * look at the actions themselves, since Render leaves colours out. The last test covers
 * DateFormatText without a reader.
 */
#include "toolkit/display/display_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The values are chosen to show a mix-up: LastTime is 21:15 but time is 14:05, LastDate and date
// differ as well, and 65535 would come out as -1 if it were read as a signed 16-bit number.
DisplayFields SampleFields() {
  namespace x = exitinfo;
  DisplayFields fields;
  ExitInfoRecord& record = fields.record;
  record.Set(x::TotalCalls, std::int32_t{12345});
  record.Set(x::Address1, "1 Main St");
  record.Set(x::Address2, "Suite 2");
  record.Set(x::Address3, "Springfield");
  record.Set(x::Handle, "Patsy");
  record.Set(x::DataPhone, "555-0100");
  record.Set(x::VoicePhone, "555-0101");
  record.Set(x::LastTime, "21:15");
  record.Set(x::LastDate, "03-10-95");
  // Flags count from 1, eight to a letter: 11 is 8 + 3, so B3, and 32 is 24 + 8, so D8. Ctrl-F H
  // to K show one letter each, with an X at the flags set here.
  record.SetFlag(1, true);   // A1
  record.SetFlag(11, true);  // B3
  record.SetFlag(32, true);  // D8
  record.Set(x::Credit, std::int32_t{-40});
  record.Set(x::MsgsPosted, std::uint16_t{65535});
  record.Set(x::Security, std::uint16_t{20});
  record.Set(x::LastRead, std::int32_t{77});
  record.Set(x::NoCalls, std::int32_t{9});
  record.Set(x::Uploads, std::int32_t{3});
  record.Set(x::Downloads, std::int32_t{4});
  record.Set(x::UploadsK, std::int32_t{300});
  record.Set(x::DownloadsK, std::int32_t{400});
  record.Set(x::Elapsed, std::int16_t{-5});
  record.Set(x::ScreenLength, std::uint16_t{24});
  record.Set(x::FirstDate, "01-02-93");
  record.Set(x::BirthDate, "07-04-70");
  record.Set(x::SubDate, "06-01-10");
  // Format 2 is what Ctrl-F < shows as "MM-DD-YY ", with the blank at its end.
  record.Set(x::DateFormat, std::uint8_t{2});
  record.Set(x::NumberPages, std::uint16_t{6});
  fields.user_name = "Pat Caller";
  fields.user_first_name = "Pat";
  fields.user_location = "Springfield, OR";
  fields.node = "7";
  fields.date = "12-22-26";
  fields.time = "14:05";
  fields.minutes_left = 42;
  fields.ansi = true;
  return fields;
}

// The steps as one text: what the caller is sent, with the other steps in brackets.
std::string Render(const std::vector<DisplayAction>& actions) {
  std::string shown;
  for (const DisplayAction& action : actions) {
    // There is no default: a step added to the enum but not listed here would vanish from the
    // rendered text.
    switch (action.step) {
      // A line end brings its own text, which is how a bare LF in the file comes to show as CR LF.
      case DisplayStep::kText:
      case DisplayStep::kLineEnd:
        shown += action.text;
        break;
      case DisplayStep::kWaitForEnter:
        shown += "[enter]";
        break;
      case DisplayStep::kAbortOff:
        shown += "[abort-]";
        break;
      case DisplayStep::kAbortOn:
        shown += "[abort+]";
        break;
      case DisplayStep::kMorePromptOn:
        shown += "[more+]";
        break;
      case DisplayStep::kMorePromptOff:
        shown += "[more-]";
        break;
      case DisplayStep::kClearScreen:
        shown += "[cls]";
        break;
      case DisplayStep::kPauseSecond:
        shown += "[pause]";
        break;
      case DisplayStep::kShowFile:
        shown += "[file " + action.text + "]";
        break;
      case DisplayStep::kSkippedCommand:
        shown += "[not run " + action.text + "]";
        break;
    }
  }
  return shown;
}

// The piece is the number of bytes given to each Feed and must not be 0, or the loop would not
// advance. The reader keeps a half-read code from one Feed to the next, and Finish settles what is
// still open when the file ends.
std::string Interpret(const DisplayFields& fields, const std::string& file, std::size_t piece) {
  DisplayCodeReader reader(fields, TextColour{0, 15, false});
  std::vector<DisplayAction> actions;
  for (std::size_t at = 0; at < file.size(); at += piece)
    reader.Feed(std::string_view(file).substr(at, piece), actions);
  reader.Finish(actions);
  return Render(actions);
}

TEST(DisplayCodeReaderTest, CodesFromATable) {
  struct Case {
    std::string file;
    std::string shown;
  };
  // A hex escape takes in every hex digit after it, so "\x06" and "3" have to be separate
  // literals, while "\x06H" can be one. An unclosed file name or command is dropped at the line
  // end or the end of the file, but an escape sequence cut off by the end is still sent as it
  // stands. A | outside a name or command is plain text.
  const Case cases[] = {
      // Caller codes.
      {"\x06$|\x06%|\x06&", "1 Main St|Suite 2|Springfield"},
      {"\x06"
       "3 \x06"
       "4 \x06"
       "5 \x06"
       "6",
       "Patsy 01-02-93 07-04-70 06-01-10"},
      {"[\x06<]", "[MM-DD-YY ]"},
      {"\x06"
       "A/\x06"
       "B/\x06"
       "W",
       "Pat Caller/Springfield, OR/Pat"},
      {"\x06"
       "D \x06"
       "E \x06"
       "F \x06"
       "G",
       "555-0100 555-0101 03-10-95 21:15"},
      {"\x06H \x06I \x06J \x06K", "X------- --X----- -------- -------X"},
      {"\x06L \x06M \x06N \x06O", "-40 65535 77 20"},
      {"\x06P \x06Q \x06R \x06S \x06T", "9 3 300 4 400"},
      {"\x06U \x06V \x06X \x06_", "-5 24 ON 42"},
      // System codes.
      {"\x0b"
       "A \x0b"
       "F \x0b"
       "I \x0b"
       "J",
       "12345 6 14:05 12-22-26"},
      {"\x0bM \x0bO \x0bS \x0bT \x0bU \x0bV \x0bW", "-5 42 4 400 -5 24 7"},
      // Display codes.
      {"a\x01"
       "b\x02\x03\x04\x05"
       "c\x0c"
       "d\x17"
       "e",
       "a[enter]b[abort-][abort+][more+][more-]c[cls]d[pause]e"},
      {"\x07\x08\x09|\r", "\x07\x08\x09|\r"},
      {"one\ntwo\r\nthree\n\n", "one\r\ntwo\r\nthree\r\n\r\n"},
      {"\x0b!NEWS|after", "[file NEWS]after"},
      {"\x0b!C:\\RA\\TXT\\NEWS.ASC|", "[file C:\\RA\\TXT\\NEWS.ASC]"},
      {"a\x18"
       "del *.*|b",
       "a[not run del *.*]b"},
      {"a\x18"
       "del *.*\r\nb",
       "a\r\nb"},  // never closed: dropped at its line end
      {"a\x0b!NEWS\nb", "a\r\nb"},
      // Bytes the board's files hold that are no codes: code page 437 as it stands.
      {"\xdb\xb0\xc4 \x10\x1e\x7f\xff", "\xdb\xb0\xc4 \x10\x1e\x7f\xff"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\x1b[1;31mred\x1b[0m", "\x1b[1;31mred\x1b[0m"},
      // Codes the door cannot honour, and flow-control and AVATAR bytes, are not shown.
      {"a\x06"
       "Cb\x06"
       "7c\x0b"
       "Xd\x0b"
       "!e",
       "abcd"},
      {"a\x11\x13\x16"
       "b",
       "ab"},
      {"a\x06\r\n", "a\r\n"},  // a control byte after Ctrl-F keeps its meaning
      // Cut short at the end of the file.
      {"end\x06", "end"},
      {"end\x0b", "end"},
      {"end\x0b!NEWS", "end"},
      {"end\x18"
       "format c:",
       "end"},
      {"end\x1b[1;3", "end\x1b[1;3"},
      // Ctrl-Z ends the file.
      {"shown\x1anot shown\x01", "shown"},
      {"shown\x06\x1a"
       "A",
       "shown"},
  };
  DisplayFields fields = SampleFields();
  for (const Case& c : cases) {
    // One more than the file's size puts the whole file into a single Feed.
    EXPECT_EQ(Interpret(fields, c.file, c.file.size() + 1), c.shown) << c.file;
    // Read a byte at a time, a code or sequence cut between two reads is the same.
    EXPECT_EQ(Interpret(fields, c.file, 1), c.shown) << c.file;
  }
}

// Control bytes inside a field's text are removed and the printable rest stays: from ESC [2J the
// caller sees "[2J" as plain characters, and the CR LF in the name disappears. If they passed, a
// field could clear the screen or break the line.
TEST(DisplayCodeReaderTest, RecordTextsCannotActOnTheScreen) {
  DisplayFields fields = SampleFields();
  fields.record.Set(exitinfo::Handle,
                    "A\x1b[2J\x0c"
                    "B");
  fields.user_name = "Pat\r\nCaller";
  EXPECT_EQ(Interpret(fields,
                      "\x06"
                      "3 \x06"
                      "A",
                      4096),
            "A[2JB PatCaller");
}

TEST(DisplayCodeReaderTest, NameOrCommandTooLongIsDropped) {
  std::string name(300, 'N');
  // The | that closes the overlong name goes with it, so the text resumes at b, and no file or
  // command step is left behind.
  EXPECT_EQ(Interpret(SampleFields(), "a\x0b!" + name + "|b", 4096), "ab");
  EXPECT_EQ(Interpret(SampleFields(), "a\x18" + name + "|b", 4096), "ab");
}

TEST(DisplayCodeReaderTest, TextCarriesTheColourTheFileSet) {
  struct Case {
    std::string file;
    TextColour after;
  };
  // The fields are background, foreground and blink. ANSI and PC colours are numbered differently:
  // ANSI 31, red, is PC colour 4, and bold adds 8, which gives 12. In 0;1;5;33;44 the foreground
  // is 6 + 8 = 14, the background 1, and the 5 sets blink.
  const Case cases[] = {
      {"", {0, 15, false}},
      {"\x1b[0m", {0, 7, false}},
      {"\x1b[m", {0, 7, false}},
      {"\x1b[31m", {0, 12, false}},  // bold stays from the starting colour 15
      {"\x1b[0;34;47m", {7, 1, false}},
      {"\x1b[0;1;5;33;44m", {1, 14, true}},
      {"\x1b[22;36m", {0, 3, false}},
      {"\x1b[92;41m", {4, 10, false}},
      {"\x1b[0;31m\x1b[39;49;25m", {0, 7, false}},
      {"\x1b[2J\x1b[10;5H", {0, 15, false}},  // not colours
      {"\x1b[?25m", {0, 15, false}},
  };
  DisplayFields fields = SampleFields();
  for (const Case& c : cases) {
    DisplayCodeReader reader(fields, TextColour{0, 15, false});
    std::vector<DisplayAction> actions;
    // An action carries the colour in force where its text begins, so the LF is needed to start a
    // new text for the x after the sequence. Without it the x would share the sequence's text and
    // carry the old colour.
    reader.Feed(c.file + "\nx", actions);
    ASSERT_EQ(actions.back().step, DisplayStep::kText) << c.file;
    EXPECT_EQ(actions.back().colour, c.after) << c.file;
  }
}

TEST(DisplayCodeReaderTest, EscapeSequenceIsNeverSplitAcrossTexts) {
  // Each text goes out led by its colour: a sequence cut in two would be broken by it.
  DisplayCodeReader reader(SampleFields(), TextColour{0, 7, false});
  std::vector<DisplayAction> first;
  std::vector<DisplayAction> second;
  // Only "ab" may come out here; the reader holds back the unfinished sequence until the next Feed
  // completes it.
  reader.Feed("ab\x1b[1;3", first);
  reader.Feed("1mcd", second);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].text, "ab");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].text, "\x1b[1;31mcd");
  // Still 7 and not 12: the sequence stands inside this text, so its colour counts from the next
  // one on.
  EXPECT_EQ(second[0].colour, (TextColour{0, 7, false}));
}

TEST(DateFormatTextTest, BoardsNumbering) {
  struct Case {
    std::uint8_t format;
    std::optional<std::string> text;
  };
  // The forms with a two-digit year are nine characters long, padded with a blank where needed. 0
  // gives the same text as 1, and 9 is the first number without a format.
  const Case cases[] = {
      {0, "DD-MM-YY "},   {1, "DD-MM-YY "},  {2, "MM-DD-YY "},    {3, "YY-MM-DD "},
      {4, "DD-Mmm-YY"},   {5, "DD-MM-YYYY"}, {6, "MM-DD-YYYY"},   {7, "YYYY-MM-DD"},
      {8, "DD-Mmm-YYYY"}, {9, std::nullopt}, {255, std::nullopt},
  };
  // int{} makes a failure print the format as a number; a uint8_t would print as a character.
  for (const Case& c : cases)
    EXPECT_EQ(DateFormatText(c.format), c.text) << int{c.format};
}

}  // namespace

/*
 * Keeps the wording of the door's notices as fixed arrays of lines and draws them centred on a
 * cleared screen. The box functions other than CautionBox hand Show a Notice with the text, the
 * local row, the colours and the indent of the prompt, and Show returns after the key wait.
 * CautionBox draws and returns at once, leaving its box on the screen for whatever its caller
 * writes next. Two of the texts are also given out as spans, so a change to their wording shows up
 * in both places.
 */
#include "sid/notice_boxes.h"

#include <span>
#include <string_view>

#include "toolkit/door_toolkit.h"
#include "toolkit/text/cp437_literal.h"

namespace {

// clang-format off
constexpr std::string_view kCaution[] = {
    "╓──────────────────────────────────────────────╖"_cp437,
    "║                 C A U T I O N                ║"_cp437,
    "║                 ~~~~~~~~~~~~~                ║"_cp437,
    "║ If you continue with this procedure you must ║"_cp437,
    "║ have new, unused list(s) of SID numbers that ║"_cp437,
    "║ were obtained from Brightline.   The list(s) ║"_cp437,
    "║ must be located in the same directory as the ║"_cp437,
    "║ other files used by VaroRA.   Each list will ║"_cp437,
    "║ then be appended to the bottom of the active ║"_cp437,
    "║ lists for the appropriate  $10 and $25 SIDs. ║"_cp437,
    "╙──────────────────────────────────────────────╜"_cp437,
};

// As in the other boxes, the frame is part of the text: a reworded line has to be padded to the
// same width, here 32 characters between the bars, or the right edge no longer meets.
constexpr std::string_view kListMissing[] = {
    "╔════════════════════════════════╗"_cp437,
    "║        ***  ERROR  ***         ║"_cp437,
    "║        ~~~~~~~~~~~~~~~         ║"_cp437,
    "║Please notify the SysOp that the║"_cp437,
    "║file containing SID verification║"_cp437,
    "║numbers is missing.             ║"_cp437,
    "╠════════════════════════════════╣"_cp437,
    "║ This is a system error and you ║"_cp437,
    "║ won't be able to use your SID  ║"_cp437,
    "║ until the error is corrected.  ║"_cp437,
    "╚════════════════════════════════╝"_cp437,
};

// Tells the caller that the record is being updated, so it suits an upgrade that went through;
// kValidatedLater is the answer when it did not.
constexpr std::string_view kValidated[] = {
    "┌─══════════════════════════════════─┐"_cp437,
    "║               VaroRA               ║"_cp437,
    "├─══════════════════════════════════─┤"_cp437,
    "║ Your SID number has been validated ║"_cp437,
    "║ and your record in the UserFile is ║"_cp437,
    "║ being updated as you read this.    ║"_cp437,
    "║                                    ║"_cp437,
    "║ Your support is appreciated.       ║"_cp437,
    "║                                    ║"_cp437,
    "║ Thanks...                          ║"_cp437,
    "└─══════════════════════════════════─┘"_cp437,
};

// The 24 hours are a promise made in the sysop's name; nothing here measures or records them. The
// box is as wide as kValidated, 38 characters, so the same prompt indent fits both.
constexpr std::string_view kValidatedLater[] = {
    "┌─══════════════════════════════════─┐"_cp437,
    "║               VaroRA               ║"_cp437,
    "├─══════════════════════════════════─┤"_cp437,
    "║ Your SID number has been validated ║"_cp437,
    "║ and your Record will be updated by ║"_cp437,
    "║ the SysOp within the next 24 hours ║"_cp437,
    "║                                    ║"_cp437,
    "║ Your support is appreciated.       ║"_cp437,
    "║                                    ║"_cp437,
    "║ Thanks...                          ║"_cp437,
    "└─══════════════════════════════════─┘"_cp437,
};

// Invites another try, so it fits an invalid SID after which the caller may go on; kTooManyInvalid
// is the wording for the one that ends the call.
constexpr std::string_view kInvalidSid[] = {
    "┌─═════════════════════════════════─┐"_cp437,
    "║               VaroRA              ║"_cp437,
    "├─═════════════════════════════════─┤"_cp437,
    "║ Your SID number has been found to ║"_cp437,
    "║ be invalid. If you made a mistake ║"_cp437,
    "║ please try entering it again.     ║"_cp437,
    "║ ═════════════════════════════════ ║"_cp437,
    "║ Entering bogus numbers knowingly  ║"_cp437,
    "║ may be in violation of FCC rules  ║"_cp437,
    "║ and subject you to prosecution!   ║"_cp437,
    "└─═════════════════════════════════─┘"_cp437,
};

// The answer to an invalid SID that reaches the caller's limit of the day.
constexpr std::string_view kTooManyInvalid[] = {
    "┌─═════════════════════════════════─┐"_cp437,
    "║               VaroRA              ║"_cp437,
    "├─═════════════════════════════════─┤"_cp437,
    "║ Your SID number has been found to ║"_cp437,
    "║ be invalid, and too many invalid  ║"_cp437,
    "║ SID numbers were entered today.   ║"_cp437,
    "║ This call ends now, and the SysOp ║"_cp437,
    "║ has been told.                    ║"_cp437,
    "║ ═════════════════════════════════ ║"_cp437,
    "║ Entering bogus numbers knowingly  ║"_cp437,
    "║ may be in violation of FCC rules  ║"_cp437,
    "║ and subject you to prosecution!   ║"_cp437,
    "└─═════════════════════════════════─┘"_cp437,
};

// The text announces a fast exit, but showing it ends nothing: MisuseBox returns after the key,
// and the exit is left to its caller.
constexpr std::string_view kMisuse[] = {
    "┌─═════════════════════════════════─┐"_cp437,
    "║               VaroRA              ║"_cp437,
    "├─═════════════════════════════════─┤"_cp437,
    "║ Sorry AssHole, but that won't get ║"_cp437,
    "║ you anything here but a fast exit ║"_cp437,
    "║ ═════════════════════════════════ ║"_cp437,
    "║ Entering bogus numbers knowingly  ║"_cp437,
    "║ may be in violation of FCC rules  ║"_cp437,
    "║ and subject you to prosecution!   ║"_cp437,
    "└─═════════════════════════════════─┘"_cp437,
};

// Also read through NoNewListsLines outside a call, so the wording must not rely on a caller or a
// key prompt being there.
constexpr std::string_view kNoNewLists[] = {
    "╔═════════════════════════════╗"_cp437,
    "║           N O T E           ║"_cp437,
    "║           ~~~~~~~           ║"_cp437,
    "║ No new $10 or $25 SID lists ║"_cp437,
    "║ were found.                 ║"_cp437,
    "║                             ║"_cp437,
    "╚═════════════════════════════╝"_cp437,
};

// The line with the quotation marks looks two characters too long in the source, but each escaped
// mark is a single character and the line is 29 wide between the bars like the rest.
constexpr std::string_view kSysopOnly[] = {
    "╔═════════════════════════════╗"_cp437,
    "║       ***  SORRY  ***       ║"_cp437,
    "║       ~~~~~~~~~~~~~~~       ║"_cp437,
    "║ This a \"SysOp Only\" option. ║"_cp437,
    "╚═════════════════════════════╝"_cp437,
};
// clang-format on

struct Notice {
  // A view, not a copy: the constants above last for the whole run, but lines built in a function
  // would have to outlive the call of Show.
  std::span<const std::string_view> lines;
  int local_row;      // where the box starts on the sysop's screen
  int colour;         // of the box lines
  // Chosen per box to bring the prompt under its middle, since the prompt does not go through
  // CenterStr. It must not be negative: Show turns it into an unsigned length.
  int prompt_blanks;  // before "Hit any Key"
  int prompt_colour;
};

void WriteLines(std::span<const std::string_view> lines, int colour) {
  for (std::string_view line : lines)
    DoorWriteLn(kBlack, colour, Blink::kOff, CenterStr(line));
}

// Only the sysop's cursor is moved, so the box stands lower on the local screen.
void Show(const Notice& notice) {
  // Clearing comes first because it takes the cursor home; done after the move, it would undo
  // local_row.
  DoorClearScreen();
  LocalGotoXY(1, notice.local_row);
  // Moves both screens down a line, so with local_row 5 the sysop's box begins on row 6, while the
  // caller's begins just below the top.
  DoorNewLine();
  WriteLines(notice.lines, notice.colour);
  DoorPause(notice.prompt_colour,
            std::string(static_cast<std::size_t>(notice.prompt_blanks), ' ') + "Hit any Key");
}

}  // namespace

// Does without Show: four new lines lower the box on both screens alike, and there is no key wait.
void CautionBox() {
  DoorClearScreen();
  for (int i = 0; i < 4; ++i)
    DoorNewLine();
  WriteLines(kCaution, 15);
}

void ListMissingBox() {
  // The values follow the order of Notice: local row 5, box colour 14 (yellow), 30 blanks before
  // the prompt, prompt colour 15 (white).
  Show({kListMissing, 5, 14, 30, 15});
}

void ValidatedBox() {
  Show({kValidated, 5, 11, 33, 14});
}

void ValidatedLaterBox() {
  Show({kValidatedLater, 5, 11, 33, 14});
}

void InvalidSidBox() {
  Show({kInvalidSid, 5, 15, 31, 14});
}

void TooManyInvalidSidsBox() {
  // The tallest box shown this way: from local row 5 its 13 lines fill rows 6 to 18, which leaves
  // room for the prompt on a screen of 25 rows.
  Show({kTooManyInvalid, 5, 15, 31, 14});
}

void MisuseBox() {
  Show({kMisuse, 5, 15, 33, 14});
}

void NoNewListsBox() {
  // Shorter boxes start lower to stay near the middle: these 7 lines begin below row 7, and the 5
  // lines of SysopOnlyBox below row 10.
  Show({kNoNewLists, 7, 15, 33, 14});
}

void SysopOnlyBox() {
  Show({kSysopOnly, 10, 15, 33, 14});
}

// Hands out the text alone, without position, colour or centring; those are up to whoever shows
// it.
std::span<const std::string_view> CautionLines() {
  return kCaution;
}

std::span<const std::string_view> NoNewListsLines() {
  return kNoNewLists;
}

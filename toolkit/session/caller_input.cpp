// Line input, the yes/no question and the pause, on top of the key wait.
#include <string>

#include "toolkit/session/caller_input.h"
#include "toolkit/session/caller_output.h"
#include "toolkit/session/key_wait.h"

namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kBackspace = 8;

// Changes ASCII letters only, whatever the locale; other bytes pass as they are.
char UpperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Control characters and extended keys never become text.
bool Typeable(const DoorKey& key) {
  return !key.extended && key.code >= 32 && key.code != 127;
}

}  // namespace

std::string DoorInput(std::string_view mask, InputType type, int max_length) {
  std::string text;
  for (;;) {
    DoorKey key = DoorGetKey();
    // An extended key's code is a scan code that may equal kEnter or kBackspace, so it must be
    // left out before those tests.
    if (key.extended) continue;
    if (key.code == kEnter) return text;
    if (key.code == kBackspace) {
      // With no text left, a backspace must not eat into the prompt.
      if (!text.empty()) {
        text.pop_back();
        DoorBackspace(" ");
      }
      continue;
    }
    if (!Typeable(key)) continue;
    // A full line answers with the bell; Enter and backspace still work, because they are handled
    // above.
    if (static_cast<int>(text.size()) >= max_length) {
      WriteInCurrentColour("\a");
      continue;
    }
    char c = static_cast<char>(key.code);
    if (type == InputType::kUpperCase) c = UpperCase(c);
    text += c;
    // The mask shows one character for each one typed, so a backspace removes one in either case;
    // text keeps the real character.
    WriteInCurrentColour(mask.empty() ? std::string_view(&c, 1) : mask.substr(0, 1));
  }
}

bool DoorYesNo(int foreground, std::string_view prompt) {
  DoorWrite(kBlack, foreground, Blink::kOff, prompt);
  for (;;) {
    DoorKey key = DoorGetKey();
    if (key.extended) continue;
    // Lower-case y and n count too, and the capital is echoed.
    char answer = UpperCase(static_cast<char>(key.code));
    if (answer != 'Y' && answer != 'N') continue;  // no default: only Y or N answers
    WriteInCurrentColour(std::string_view(&answer, 1));
    DoorNewLine();
    return answer == 'Y';
  }
}

void DoorPause(int foreground, std::string_view prompt) {
  DoorWrite(kBlack, foreground, Blink::kOff, prompt);
  DoorGetKey();
  std::string erase = "\r";
  // A prompt of 10 characters is covered by 10 spaces between two CRs. This relies on the prompt
  // starting in the first column and fitting on one line.
  erase.append(prompt.size(), ' ');
  erase += '\r';
  WriteInCurrentColour(erase);
}

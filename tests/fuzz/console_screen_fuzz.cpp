// Any door output (text and ANSI sequences from display files): the console screen neither
// crashes nor lets the cursor leave the caller's rows while the panel holds rows 24-25.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "toolkit/console/console_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  console::ConsoleScreen screen(data[0] & 1 ? console::Charset::kUtf8
                                            : console::Charset::kCodePage437);
  screen.Start();
  screen.ReservePanelRows(true);
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t cut = input.size() / 2;
  for (std::string_view part : {input.substr(0, cut), input.substr(cut)}) {
    screen.Write(part);
    screen.DrawPanel(part.substr(0, 100), "", {3, 0, false});
    if (screen.Row() < 1 || screen.Row() > screen.LastCallerRow() || screen.Column() < 1 ||
        screen.Column() > console::ConsoleScreen::kColumns)
      std::abort();
    screen.output().clear();
  }
  screen.Reset();
  return 0;
}

/*
 * Two stateless lookups turn the part of a key's escape sequence that varies, its final letter or
 * its number, into a PC scan code; 0 can mean no key because none of the header's scan codes is 0.
 */
#include "toolkit/console/pc_keys.h"

namespace pc_keys {

std::uint8_t CursorKeyScanCode(char final_byte) {
  switch (final_byte) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    default:
      return 0;
  }
}

std::uint8_t EditingKeyScanCode(int number) {
  // VT220 numbers Home and End 1 and 4; rxvt 7 and 8.
  switch (number) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kInsert;
    case 3:
      return kDelete;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPageUp;
    case 6:
      return kPageDown;
    default:
      return 0;
  }
}

}  // namespace pc_keys

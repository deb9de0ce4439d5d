// The texts the exit handling shows and logs for runtime errors.
#include <string>

#include "frame/termination.h"
#include "toolkit/door_toolkit.h"

namespace {

// Gives the wording for a runtime error number, or nullptr for a number without one, which
// ErrorCodeText must test for. The texts are literals, so the pointers stay valid.
const char* ErrorMessage(int code) {
  switch (code) {
    case 2:
      return "File Not Found";
    case 3:
      return "Path Not Found";
    case 4:
      return "Too many open files!";
    case 5:
      return "File access denied";
    case 6:
      return "Bad file handle!";
    case 12:
      return "Bad file access code!";
    case 15:
      return "Bad drive number!";
    case 16:
      return "Can't remove current Directory!";
    case 17:
      return "Can't rename across drives!";
    case 100:
      return "Disk read error, read past EoF on Typed File!";
    case 101:
      return "Disk write error!";
    case 102:
      return "File not assigned";
    case 103:
      return "File not open!";
    case 104:
      return "File not open for input";
    case 105:
      return "File not open for output";
    case 106:
      return "Bad numeric format";
    case 150:
      return "Disk is write-protected";
    case 151:
      return "Unknown diskette unit";
    case 152:
      return "Drive not ready!";
    case 153:
      return "Unknown command";
    case 154:
      return "CRC error in data!";
    case 155:
      return "Bad drive request structure length";
    case 156:
      return "Disk seek error!";
    case 157:
      return "Unknown diskette type!";
    case 158:
      return "Sector not found";
    case 159:
      return "Printer out of paper!";
    case 160:
      return "Device write fault";
    case 161:
      return "Device read fault";
    case 162:
      return "Hardware failure!";
    case 200:
      return "Division by zero!";
    case 201:
      return "Range check";
    case 202:
      return "Stack overflow!";
    case 203:
      return "Heap overflow! (Not enough memory to run)";
    case 204:
      return "Bad pointer operation!";
    case 205:
      return "Floating point overflow!";
    case 206:
      return "Floating point underflow!";
    case 207:
      return "Bad floating point operation!";
    default:
      return nullptr;
  }
}

// Sorts a code by range alone, whether or not ErrorMessage knows it: 13 has no message but is
// still a DOS error. Zero, negative codes and those from 250 up fall through to the unknown class.
// Each text ends in " : ", ready for the message to follow.
const char* ErrorClass(int code) {
  if (code >= 1 && code <= 99) return "DOS ERROR : ";
  if (code >= 100 && code <= 149) return "I/O ERROR : ";
  if (code >= 150 && code <= 199) return "CRITICAL ERROR : ";
  if (code >= 200 && code <= 249) return "FATAL ERROR : ";
  return "UNKNOWN ERROR : ";
}

}  // namespace

// Joins the class and the message, with the number standing in where there is no message. Code 200
// gives "FATAL ERROR : Division by zero!", 13 gives "DOS ERROR : 13" and 250 gives "UNKNOWN ERROR
// : 250".
std::string ErrorCodeText(std::int16_t code) {
  const char* message = ErrorMessage(code);
  // The message is made a std::string first because ErrorClass returns a plain pointer, and two
  // such pointers cannot be joined with +.
  return ErrorClass(code) + (message ? std::string(message) : LongToStr(code));
}

#include "door/call_driver.h"

int main(int argc, char** argv) {
  RunDoor(argc, argv);
}

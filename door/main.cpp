/*
 * Runs the door's whole procedure under RunToEnd, whose result becomes the exit status.
 */
#include "door/call_driver.h"
#include "toolkit/run/run_end.h"

int main(int argc, char** argv) {
  return RunToEnd([argc, argv] { RunDoor(argc, argv); });
}

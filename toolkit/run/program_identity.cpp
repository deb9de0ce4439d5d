/*
 * Holds one shared identity, read through Program and filled through StartUpProgram.
 */
#include "toolkit/run/program_identity.h"

namespace {

ProgramIdentity run_program;

}  // namespace

const ProgramIdentity& Program() {
  return run_program;
}

ProgramIdentity& StartUpProgram() {
  return run_program;
}

/*
 * Runs ToolkitStartUp under several sets of environment variables and checks the home directory
 * and switches it leaves behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/fresh_run.h"
#include "toolkit/door_toolkit.h"

namespace {

class ToolkitStartUpTest : public FreshRunTest {};

// The toolkit's environment variables and the switches they set at start-up.
TEST_F(ToolkitStartUpTest, EnvironmentSetsTheSwitches) {
  struct Case {
    const char* varora_dir;  // nullptr: unset
    const char* varora_debug;
    const char* outbuff;
    const char* rasem;
    std::string home_dir;
    bool debug_log;
    bool buffered_output;
    std::string semaphore_path;
  };
  // Both on and ON turn a switch on, while yes and 1 leave it off. Directories gain a trailing
  // slash, and an unset or empty VARORA_DIR falls back to the directory of argv[0], here
  // /usr/bin/.
  const Case cases[] = {
      {"/srv/doors/varora", "on", "ON", "/var/ra/sem", "/srv/doors/varora/", true, true,
       "/var/ra/sem/"},
      {nullptr, nullptr, nullptr, nullptr, "/usr/bin/", false, false, ""},
      {"", "yes", "1", "", "/usr/bin/", false, false, ""},
  };
  char program[] = "/usr/bin/varora";
  char* argv[] = {program, nullptr};
  for (const Case& c : cases) {
    const std::pair<const char*, const char*> environment[] = {{"VARORA_DIR", c.varora_dir},
                                                               {"VARORA_DEBUG", c.varora_debug},
                                                               {"OUTBUFF", c.outbuff},
                                                               {"RASEM", c.rasem}};
    for (const auto& [name, value] : environment)
      value ? ::setenv(name, value, 1) : ::unsetenv(name);
    // All cases share one process, so start-up has to overwrite what the case before left: the
    // second expects false where the first set true.
    ToolkitStartUp(1, argv);
    EXPECT_EQ(Program().home_dir, c.home_dir);
    EXPECT_EQ(Switches().debug_log_on, c.debug_log) << c.varora_debug;
    EXPECT_EQ(Switches().buffered_output, c.buffered_output) << c.outbuff;
    EXPECT_EQ(Switches().semaphore_path, c.semaphore_path);
    // Keeps these values from reaching tests that run later in the same process.
    for (const auto& [name, value] : environment)
      ::unsetenv(name);
  }
}

}  // namespace

/*
 * Starts the toolkit twice in one process, first with its environment variables set and then
 * without them. The second start has to drop what the first one took from the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "toolkit/door_toolkit.h"

namespace {

TEST(ToolkitStartUpTest, DefaultsAndEnvironment) {
  ::setenv("VARORA_DIR", "/srv/doors/varora", 1);
  ::setenv("VARORA_DEBUG", "on", 1);
  ::setenv("OUTBUFF", "ON", 1);
  ::setenv("RASEM", "/var/ra/sem", 1);
  char program[] = "/usr/bin/varora";
  char node[] = "7";
  char* argv[] = {program, node, nullptr};
  // A value left from earlier, which start-up has to clear.
  Toolkit.UserName = "left over";
  ToolkitStartUp(2, argv);
  EXPECT_EQ(Toolkit.HomeDir, "/srv/doors/varora/");
  EXPECT_EQ(Toolkit.Arguments, std::vector<std::string>{"7"});
  EXPECT_TRUE(Toolkit.DebugLogOn);
  EXPECT_TRUE(Toolkit.BufferedOutput);
  EXPECT_EQ(Toolkit.SemaphorePath, "/var/ra/sem/");
  // The argument "7" is only stored in Arguments; the node text still has its default.
  EXPECT_EQ(Toolkit.NodeText, "001");
  EXPECT_TRUE(Toolkit.LocalMode);
  EXPECT_FALSE(Toolkit.StatusLineOn);
  EXPECT_EQ(Toolkit.InactivityMinutes, 5);
  EXPECT_EQ(MinutesLeft(), 5);
  EXPECT_EQ(Toolkit.UserName, "");

  for (const char* name : {"VARORA_DIR", "VARORA_DEBUG", "OUTBUFF", "RASEM"})
    ::unsetenv(name);
  ToolkitStartUp(2, argv);
  // Without VARORA_DIR the directory comes from the program path, "/usr/bin/varora".
  EXPECT_EQ(Toolkit.HomeDir, "/usr/bin/");
  EXPECT_FALSE(Toolkit.DebugLogOn);
  EXPECT_FALSE(Toolkit.BufferedOutput);
  EXPECT_EQ(Toolkit.SemaphorePath, "");
}

}  // namespace
